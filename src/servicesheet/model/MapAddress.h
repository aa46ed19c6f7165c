#pragma once

#include <QString>

// What the map picker makes of a place.

// The picture of the device's position on the map: a festive pin in November, December and
// January, the plain filled pin the rest of the year.
QString mapPointImageName(int month);

// The street part of an address: the street's name as the geocoder gives it (digits in the name
// stay where they are, "Calle 5 de Mayo"), then the house number when the geocoder gives it apart
// and the name does not already end with it, then the neighbourhood; one blank between parts.
QString mapStreetText(const QString &thoroughfare, const QString &houseNumber, const QString &subLocality);
