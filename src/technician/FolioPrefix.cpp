#include "technician/FolioPrefix.h"

#include <QTextBoundaryFinder>

QString upperInitial(const QString &text)
{
    // Upper-case the whole text before cutting: a mapping may change the length (ß gives SS),
    // and the piece must be the first character of the upper-cased text.
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, upper);
    finder.setPosition(0);
    const qsizetype end = finder.toNextBoundary();
    return upper.left(end > 0 ? end : upper.size());
}

QString folioPrefix(const QString &firstName, const QString &surname)
{
    return upperInitial(firstName) + upperInitial(surname);
}
