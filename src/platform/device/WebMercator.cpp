/*
 * Converts between coordinates and world pixels at a zoom level, and unproject undoes project for
 * latitudes inside the square.
 */
#include "platform/device/WebMercator.h"

#include <algorithm>
#include <cmath>

namespace platform {

double WebMercator::worldSize(double zoom)
{
    return tileSize * std::pow(2.0, zoom);
}

QPointF WebMercator::project(const Coordinate &coordinate, double zoom)
{
    const double size = worldSize(zoom);
    // Clamping keeps the logarithm finite, since near ±90° it grows without bound.
    const double lat = std::clamp(coordinate.latitude, -maxLatitude, maxLatitude) * M_PI / 180.0;
    // At zoom 0 the world is 256 pixels wide, so longitude 0 gives x = 128 and the equator gives y
    // = 128.
    const double x = (coordinate.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * size;
    return { x, y };
}

Coordinate WebMercator::unproject(const QPointF &world, double zoom)
{
    const double size = worldSize(zoom);
    double lon = world.x() / size * 360.0 - 180.0;
    // Longitude wraps around the world; latitude stops at the edge of the square.
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0)
        lon += 360.0;
    lon -= 180.0;
    const double n = M_PI * (1.0 - 2.0 * world.y() / size);
    // This is the inverse of the latitude formula in project, and it is clamped so points beyond
    // the square's edge stay on it.
    const double lat = std::atan(std::sinh(n)) * 180.0 / M_PI;
    return { std::clamp(lat, -maxLatitude, maxLatitude), lon };
}

} // namespace platform
