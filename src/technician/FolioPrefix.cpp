#include "technician/FolioPrefix.h"

#include "platform/cloud/backend/TreePath.h"

#include <QTextBoundaryFinder>

namespace {

// Unicode's stream-safe bound on the marks in a row: a name typed with more (stacked marks, pasted
// noise) still gives a prefix that prints as a letter and fits every folio key.
constexpr int maxMarks = 30;

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

QString upperInitial(const QString &text)
{
    // Composed first, so that a name typed with decomposed accents cuts as the same name typed
    // precomposed; upper-cased before cutting, since a mapping may change the length (ß gives SS).
    const QString upper = composed(text).toUpper();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, upper);
    qsizetype start = 0;
    while (start < upper.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = upper.size();
        const QList<uint> cluster = QStringView(upper).mid(start, end - start).toUcs4();
        start = end;
        if (cluster.isEmpty() || !QChar::isLetter(cluster.first()))
            continue;
        // The letter and the accents on it; whatever else the cluster holds (a joiner) is no part
        // of a letter.
        qsizetype length = 1;
        while (length < cluster.size() && length <= maxMarks && isMark(cluster.at(length)))
            ++length;
        static_assert(sizeof(uint) == sizeof(char32_t));
        return composed(QString::fromUcs4(reinterpret_cast<const char32_t *>(cluster.constData()), length));
    }
    return {};
}

QString folioPrefix(const QString &firstName, const QString &surname)
{
    // Composed again as a whole: two pieces that are each composed may compose across their join
    // (Hangul jamo).
    return composed(upperInitial(firstName) + upperInitial(surname));
}

QString comparablePrefix(const QString &prefix)
{
    return composed(prefix);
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
