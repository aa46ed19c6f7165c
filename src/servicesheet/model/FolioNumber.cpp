#include "servicesheet/model/FolioNumber.h"

#include <limits>

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Plain decimal digits only; a number without a successor in range counts as none.
qint64 digitsValue(const QString &digits)
{
    if (digits.isEmpty() || !allDigits(digits))
        return 0;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok, 10);
    if (!ok || n >= largest)
        return 0;
    return n;
}

} // namespace

qint64 folioCounterValue(const QString &text)
{
    // A leading "+" is still a number ("+41" is 41); a "-" never makes a folio number.
    if (text.startsWith(QLatin1Char('+')))
        return digitsValue(text.mid(1));
    return digitsValue(text);
}

qint64 folioCounterNumber(qint64 number)
{
    return (number < 0 || number >= largest) ? 0 : number;
}

qint64 queuedFolioValue(const QString &digits)
{
    return digitsValue(digits);
}

QString folioText(const QString &prefix, qint64 number)
{
    return prefix + QString::asprintf("%04lld", static_cast<long long>(number));
}

FolioAssignment folioAfter(qint64 lastUsed, const QString &prefix)
{
    const qint64 next = (lastUsed < 0 || lastUsed >= largest) ? 1 : lastUsed + 1;
    return { folioText(prefix, next), QString::number(next) };
}
