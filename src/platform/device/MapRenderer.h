#pragma once

#include "platform/device/Coordinate.h"
#include "platform/device/MapStyle.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform {

class MapMarker;
class MapTileSource;

// Draws the parts of a map. The street grid is tied to the world (Web Mercator pixels), so it
// moves with the camera and keeps its place on the earth between zoom levels.
class MapRenderer
{
public:
    // origin: the world pixel at the view's top-left corner, at zoom.
    static void drawBackground(
        QPainter &painter, const QRectF &rect, const QPointF &origin, double zoom, const MapStyle &style);
    // The tiles of source that are at hand, over whatever was drawn before (the background shows
    // where one is missing); a coarser tile already in memory stands in for one still loading.
    static void drawTiles(
        QPainter &painter, const QRectF &rect, const QPointF &origin, double zoom, MapTileSource &source);
    // The tile source's credit line, small, at the lower left corner.
    static void drawAttribution(QPainter &painter, const QRectF &rect, const QString &text);
    static void drawPlace(QPainter &painter, const QPointF &at, const QString &name, const MapStyle &style);
    static void drawMyLocation(QPainter &painter, const QPointF &at, const MapStyle &style);
    static void drawMarker(QPainter &painter, const QPointF &at, const MapMarker &marker);
};

} // namespace platform
