#pragma once

#include "platform/device/Coordinate.h"
#include "platform/device/MapStyle.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform {

class MapMarker;

// Draws the parts of a map. The street grid is tied to the world (Web Mercator pixels), so it
// moves with the camera and keeps its place on the earth between zoom levels.
class MapRenderer
{
public:
    // origin: the world pixel at the view's top-left corner, at zoom.
    static void drawBackground(
        QPainter &painter, const QRectF &rect, const QPointF &origin, double zoom, const MapStyle &style);
    static void drawPlace(QPainter &painter, const QPointF &at, const QString &name, const MapStyle &style);
    static void drawMyLocation(QPainter &painter, const QPointF &at, const MapStyle &style);
    static void drawMarker(QPainter &painter, const QPointF &at, const MapMarker &marker);
};

} // namespace platform
