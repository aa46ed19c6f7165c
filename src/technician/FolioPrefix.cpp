#include "technician/FolioPrefix.h"

#include "platform/cloud/backend/TreePath.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool keyCanHold(QStringView text)
{
    return std::none_of(text.begin(), text.end(), platform::cloud::TreePath::isForbiddenInKey);
}

} // namespace

QString upperInitial(const QString &text)
{
    // Upper-case the whole text before cutting: a mapping may change the length (ß gives SS),
    // and the piece must be the first character of the upper-cased text.
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, upper);
    qsizetype start = 0;
    finder.setPosition(0);
    while (start < upper.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = upper.size();
        const QStringView piece = QStringView(upper).mid(start, end - start);
        if (keyCanHold(piece))
            return piece.toString();
        start = end;
    }
    return {};
}

QString folioPrefix(const QString &firstName, const QString &surname)
{
    return upperInitial(firstName) + upperInitial(surname);
}

QString folioKeyPrefix(const QString &prefix)
{
    QString kept;
    kept.reserve(prefix.size());
    for (QChar c : prefix) {
        if (!platform::cloud::TreePath::isForbiddenInKey(c))
            kept.append(c);
    }
    return kept;
}
