/*
 * Gives the great-circle distance between two coordinates by the haversine formula on a sphere of
 * mean earth radius, in metres.
 */
#include "platform/device/Coordinate.h"

#include <cmath>

namespace platform {

double Coordinate::distanceTo(const Coordinate &other) const
{
    constexpr double earthRadius = 6371000.0;
    constexpr double rad = M_PI / 180.0;
    const double dLat = (other.latitude - latitude) * rad;
    const double dLon = (other.longitude - longitude) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(latitude * rad) * std::cos(other.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Twice the atan2 term is the central angle in radians; one degree of latitude apart gives
    // 6371000 × π/180 ≈ 111195 m.
    return 2 * earthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

} // namespace platform
