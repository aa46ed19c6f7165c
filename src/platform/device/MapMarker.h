#pragma once

#include "platform/device/Coordinate.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>

namespace platform {

class MapView;

// A pin on a map. It shows on a map once setMap() is given one and leaves it with setMap(nullptr)
// (or when either is destroyed). Without an icon it is drawn in the map's default pin look; an
// icon is drawn at iconSize with its ground anchor on the position, turned by rotation degrees clockwise.
class MapMarker : public QObject
{
    Q_OBJECT
public:
    explicit MapMarker(const Coordinate &position = {}, QObject *parent = nullptr);
    ~MapMarker() override;

    Coordinate position() const { return position_; }
    void setPosition(const Coordinate &position);

    QImage icon() const { return icon_; }
    QSize iconSize() const { return iconSize_; }
    void setIcon(const QImage &icon, const QSize &size);

    // The point of the icon that sits on the position, as fractions of its size; by default the
    // middle of its lower edge, where a pin picture has its tip.
    QPointF groundAnchor() const { return groundAnchor_; }
    void setGroundAnchor(const QPointF &anchor);

    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    MapView *map() const;
    void setMap(MapView *map);

private:
    // The map clears its markers' link as it goes, even while they are its own children.
    friend class MapView;
    void changed();

    Coordinate position_;
    QImage icon_;
    QSize iconSize_;
    double rotation_ = 0;
    QPointF groundAnchor_ { 0.5, 1.0 };
    QPointer<MapView> map_;
};

} // namespace platform
