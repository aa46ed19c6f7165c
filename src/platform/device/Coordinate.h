#pragma once

#include <QMetaType>

namespace platform {

// A point on the earth in degrees (WGS 84).
struct Coordinate
{
    double latitude = 0;
    double longitude = 0;

    bool isValid() const
    {
        return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
    }
    // Great-circle distance in metres.
    double distanceTo(const Coordinate &other) const;
};

// A position fix: where, and the heading in degrees (negative when unknown).
struct Location
{
    Coordinate coordinate;
    double course = -1;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Coordinate)
Q_DECLARE_METATYPE(platform::Location)
