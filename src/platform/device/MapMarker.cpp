/*
 * Holds a marker's position and look and keeps its map up to date. Each setter stores the value
 * and asks the map, if any, to repaint. setMap() takes the marker off its old map's list and puts
 * it on the new one.
 */
#include "platform/device/MapMarker.h"

#include "platform/device/MapView.h"

namespace platform {

MapMarker::MapMarker(const Coordinate &position, QObject *parent)
    : QObject(parent)
    , position_(position)
{ }

MapMarker::~MapMarker()
{
    // Taking the marker off its map before it is destroyed removes it from the map's list.
    setMap(nullptr);
}

void MapMarker::setPosition(const Coordinate &position)
{
    position_ = position;
    changed();
}

void MapMarker::setIcon(const QImage &icon, const QSize &size)
{
    icon_ = icon;
    iconSize_ = size;
    changed();
}

void MapMarker::setGroundAnchor(const QPointF &anchor)
{
    groundAnchor_ = anchor;
    changed();
}

void MapMarker::setRotation(double degrees)
{
    rotation_ = degrees;
    changed();
}

MapView *MapMarker::map() const
{
    return map_.data();
}

void MapMarker::setMap(MapView *map)
{
    // Setting the same map again is a no-op, so a marker never joins one map twice. map_ becomes
    // null on its own if the map is destroyed.
    if (map_ == map)
        return;
    if (map_)
        map_->removeMarker(this);
    map_ = map;
    if (map_)
        map_->addMarker(this);
}

void MapMarker::changed()
{
    if (map_)
        map_->update();
}

} // namespace platform
