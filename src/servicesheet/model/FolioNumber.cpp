#include "servicesheet/model/FolioNumber.h"

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// A run of decimal digits as a number; the one place where a digit run becomes a folio number.
// Leading zeros are skipped before the digits are counted, so "0000000000042" is 42 while a run
// too long for the bound is refused without being converted.
std::optional<qint64> digitsValue(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QStringView significant = digits.mid(first);
    if (significant.size() > 9)
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : significant)
        n = n * 10 + (c.unicode() - '0');
    if (n > largestFolioNumber)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<qint64> folioCounterValue(const QString &text)
{
    // A leading "+" is still a number ("+41" is 41); a "-" never makes a folio number.
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (!allDigits(digits))
        return 0;
    return digitsValue(digits);
}

std::optional<qint64> folioCounterNumber(qint64 number)
{
    if (number < 0)
        return 0;
    if (number > largestFolioNumber)
        return std::nullopt;
    return number;
}

std::optional<qint64> folioNumberOf(const QString &folio, const QString &prefix)
{
    const QStringView text(folio);
    if (text.startsWith(prefix) && allDigits(text.mid(prefix.size())))
        return digitsValue(text.mid(prefix.size()));
    qsizetype start = text.size();
    while (start > 0 && isDigit(text.at(start - 1)))
        --start;
    return digitsValue(text.mid(start));
}

QString folioText(const QString &prefix, qint64 number)
{
    return prefix + QString::asprintf("%04lld", static_cast<long long>(number));
}

std::optional<FolioAssignment> folioAfter(qint64 lastUsed, const QString &prefix)
{
    if (lastUsed >= largestFolioNumber)
        return std::nullopt;
    const qint64 next = std::max<qint64>(lastUsed, 0) + 1;
    return FolioAssignment { folioText(prefix, next), QString::number(next) };
}

QString folioLimitText()
{
    return QStringLiteral("el número de folio pasa del máximo permitido (%1)").arg(largestFolioNumber);
}
