#pragma once

#include "platform/device/Coordinate.h"

#include <QPointF>

namespace platform {

// The map projection: the world is a square of 256 * 2^zoom pixels, x growing east from the
// antimeridian and y growing south from the northern edge (latitude ±85.0511°, where the square
// ends).
class WebMercator
{
public:
    static constexpr double maxLatitude = 85.05112878;
    static constexpr double tileSize = 256;

    static double worldSize(double zoom);
    static QPointF project(const Coordinate &coordinate, double zoom);
    static Coordinate unproject(const QPointF &world, double zoom);
};

} // namespace platform
