/*
 * Checks an address's shape in three passes: the overall length and a single "@", then a scan that
 * rejects spaces, control characters and quoting or bracket characters, then the local part and
 * the domain labels on their own.
 */
#include "platform/cloud/backend/EmailAddress.h"

#include <QStringList>

namespace platform::cloud {

bool EmailAddress::isValid(const QString &address)
{
    // size() counts UTF-16 code units, so the 254 limit is in those units; because only one "@"
    // passes here, indexOf below finds that one.
    if (address.isEmpty() || address.size() > 254 || address.count(QLatin1Char('@')) != 1)
        return false;
    for (QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('(') || c == QLatin1Char(')')
            || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.isEmpty() || local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.'))
        || local.contains(QStringLiteral("..")))
        return false;
    // "x.io" splits into two labels and passes; "localhost" gives one label and fails; "x..io" or
    // "x.io." gives an empty label, which the loop rejects.
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

} // namespace platform::cloud
