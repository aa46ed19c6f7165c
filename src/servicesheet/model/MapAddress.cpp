/*
 * Two small text helpers for the map picker, with no shared state.
 */
#include "servicesheet/model/MapAddress.h"

#include <QStringList>

QString mapPointImageName(int month)
{
    if (month == 1 || month == 11 || month == 12)
        return QStringLiteral("xmas_Map_point");
    return QStringLiteral("placeholder-filled-point");
}

QString mapStreetText(const QString &thoroughfare, const QString &houseNumber, const QString &subLocality)
{
    QStringList parts;
    const QString street = thoroughfare.simplified();
    const QString number = houseNumber.simplified();
    if (!street.isEmpty())
        parts << street;
    // Skips the number when the street already ends with it as a separate word: "Juárez 12" with
    // "12" gives "Juárez 12", not "Juárez 12 12".
    if (!number.isEmpty() && !street.endsWith(QLatin1Char(' ') + number) && street != number)
        parts << number;
    if (!subLocality.simplified().isEmpty())
        parts << subLocality.simplified();
    return parts.join(QLatin1Char(' '));
}
