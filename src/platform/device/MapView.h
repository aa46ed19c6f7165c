#pragma once

#include "platform/device/Coordinate.h"
#include "platform/device/MapStyle.h"
#include "platform/device/MapTileSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;
class QVariantAnimation;

namespace platform {

class MapMarker;
class MapTileSource;

// Where the map looks: the coordinate at the centre of the view and the zoom level.
struct MapCamera
{
    Coordinate target;
    double zoom = 13;
};

// A map in the Web Mercator projection: street tiles from a MapTileSource where one is given, over
// a street grid drawn by the application itself in the colours of a MapStyle (what shows without a
// tile source, and where a tile is not at hand, e.g. offline), with named places, markers, the
// device location and the tile source's attribution line. A drag
// pans the map and, once it ends, the map reports itself idle exactly once; a tap, a long press,
// a tap on a named place and the my-location button are reported as signals.
class MapView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double minZoom = 2;
    static constexpr double maxZoom = 20;
    static constexpr int longPressMs = 500;

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    MapCamera camera() const { return camera_; }
    // Moves at once; the map reports itself idle later.
    void setCamera(const MapCamera &camera);
    // Moves smoothly (at once when animations are off); idle is reported when the move ends.
    void animateToCamera(const MapCamera &camera);

    void setMapStyle(const MapStyle &style);
    MapStyle mapStyle() const { return style_; }

    // Tiles to draw (the map does not own the source); nullptr draws the street grid only.
    void setTileSource(MapTileSource *source);
    MapTileSource *tileSource() const { return tiles_; }

    // The device-location layer: a dot at the last known device position.
    void setMyLocationEnabled(bool enabled);
    bool isMyLocationEnabled() const { return myLocationEnabled_; }
    void setMyLocation(const std::optional<Coordinate> &coordinate);
    void setMyLocationButtonVisible(bool visible);
    QToolButton *myLocationButton() const { return myLocationButton_; }

    // Named places the person can tap.
    void addPlaceOfInterest(const QString &placeId, const QString &name, const Coordinate &coordinate);
    void clearPlacesOfInterest();

    QList<MapMarker *> markers() const;

    QPointF pointForCoordinate(const Coordinate &coordinate) const;
    Coordinate coordinateForPoint(const QPointF &point) const;

Q_SIGNALS:
    void didChangeCameraPosition(const platform::MapCamera &camera);
    void idleAtCameraPosition(const platform::MapCamera &camera);
    void didTapAtCoordinate(const platform::Coordinate &coordinate);
    void didLongPressAtCoordinate(const platform::Coordinate &coordinate);
    void didTapPOIWithPlaceID(
        const QString &placeId, const QString &name, const platform::Coordinate &coordinate);
    void didTapMyLocationButton();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class MapMarker;
    void addMarker(MapMarker *marker);
    void removeMarker(MapMarker *marker);

    struct Place
    {
        QString id;
        QString name;
        Coordinate coordinate;
    };

    void applyCamera(const MapCamera &camera);
    void scheduleIdle();
    void placeButton();
    const Place *placeNear(const QPointF &point) const;

    MapCamera camera_ { { 20.676667, -103.3475 }, 13 };
    MapStyle style_;
    QPointer<MapTileSource> tiles_;
    QList<QPointer<MapMarker>> markers_;
    QList<Place> places_;
    bool myLocationEnabled_ = false;
    std::optional<Coordinate> myLocation_;
    QToolButton *myLocationButton_ = nullptr;
    QVariantAnimation *animation_ = nullptr;

    // Gesture in progress.
    bool pressed_ = false;
    bool panning_ = false;
    bool longPressed_ = false;
    bool idleHeld_ = false;
    quint64 pressGeneration_ = 0;
    quint64 idleGeneration_ = 0;
    QPointF pressPoint_;
    QPointF lastPoint_;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::MapCamera)
