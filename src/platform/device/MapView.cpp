/*
 * Draws a pannable, zoomable Web Mercator map and turns mouse and wheel input into camera moves
 * and signals. Every camera change goes through applyCamera(), which clamps the camera, repaints
 * and emits didChangeCameraPosition. Changes that end a move also call scheduleIdle(), which
 * coalesces them into a single idleAtCameraPosition. A press starts a gesture whose state lives in
 * pressed_, panning_, longPressed_ and idleHeld_. Generation counters cancel a pending long-press
 * timer or idle report when a newer press or move supersedes it. paintEvent hands every layer to
 * MapRenderer, using pointForCoordinate() to place each coordinate on screen.
 */
#include "platform/device/MapView.h"

#include "platform/app/Clock.h"
#include "platform/app/MainQueue.h"
#include "platform/device/MapMarker.h"
#include "platform/device/MapRenderer.h"
#include "platform/device/MapTileSource.h"
#include "platform/device/WebMercator.h"
#include "platform/ui/FocusMark.h"
#include "platform/ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A press that moves less than this is a tap, not a drag.
constexpr double dragThreshold = 6;
// A tap within this many pixels of a named place counts as a tap on that place.
constexpr double poiHitRadius = 22;

// Keeps zoom within 2..20, both for cameras set from outside and for wheel zooming.
double clampZoom(double zoom)
{
    return std::clamp(zoom, MapView::minZoom, MapView::maxZoom);
}

} // namespace

MapView::MapView(QWidget *parent)
    : QWidget(parent)
{
    // Registering these types lets the signals carrying them cross queued connections.
    qRegisterMetaType<platform::MapCamera>();
    qRegisterMetaType<platform::Coordinate>();
    setAccessibleName(tr("Mapa"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(80, 80);

    myLocationButton_ = new QToolButton(this);
    myLocationButton_->setObjectName(QStringLiteral("myLocationButton"));
    myLocationButton_->setAccessibleName(tr("Mi ubicación"));
    myLocationButton_->setText(QStringLiteral("◎"));
    myLocationButton_->setFixedSize(44, 44);
    // A border radius of half the 44 px size makes the button round.
    myLocationButton_->setStyleSheet(QStringLiteral("QToolButton { background: white; border-radius: 22px;"
                                                    " border: 1px solid #C9D0D8; font-size: 20px; }"));
    FocusMark::setRadius(myLocationButton_, -1);
    // Hidden until setMyLocationButtonVisible(true).
    myLocationButton_->hide();
    connect(myLocationButton_, &QToolButton::clicked, this, &MapView::didTapMyLocationButton);
}

MapView::~MapView()
{
    // Markers can outlive the view, so each live marker's map_ is cleared and no longer points at
    // a destroyed map.
    for (const QPointer<MapMarker> &marker : std::as_const(markers_))
        if (marker)
            marker->map_ = nullptr;
}

void MapView::setCamera(const MapCamera &camera)
{
    // Stops any running animation, so its next frame does not overwrite this camera.
    if (animation_)
        animation_->stop();
    applyCamera(camera);
    scheduleIdle();
}

void MapView::animateToCamera(const MapCamera &camera)
{
    const int duration = Animation::duration(350);
    // Animation::duration() returns 0 or less when animations are off; the camera then jumps
    // instead.
    if (duration <= 0) {
        setCamera(camera);
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setEasingCurve(QEasingCurve::InOutCubic);
    }
    animation_->stop();
    // One animation object is reused. Dropping its old connections keeps a superseded target's
    // frames and finished handler from firing.
    animation_->disconnect(this);
    const MapCamera from = camera_;
    animation_->setDuration(duration);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this, from, camera](const QVariant &value) {
        const double t = value.toDouble();
        // Latitude, longitude and zoom are each interpolated linearly in the eased t. At t=0.5,
        // zoom 10 to 14 gives 12.
        applyCamera({ { from.target.latitude + (camera.target.latitude - from.target.latitude) * t,
                          from.target.longitude + (camera.target.longitude - from.target.longitude) * t },
            from.zoom + (camera.zoom - from.zoom) * t });
    });
    connect(animation_, &QVariantAnimation::finished, this, [this, camera] {
        // Lands exactly on the target and then reports idle once.
        applyCamera(camera);
        scheduleIdle();
    });
    animation_->start();
}

// Called for every animation frame and drag step, so didChangeCameraPosition fires often. Only
// scheduleIdle() marks where the map settled.
void MapView::applyCamera(const MapCamera &camera)
{
    MapCamera next = camera;
    next.zoom = clampZoom(camera.zoom);
    // Round trip through the projection keeps latitude inside the square and longitude in range.
    next.target = WebMercator::unproject(WebMercator::project(camera.target, next.zoom), next.zoom);
    camera_ = next;
    update();
    Q_EMIT didChangeCameraPosition(camera_);
}

void MapView::scheduleIdle()
{
    // Several moves in one turn of the event loop are one idle report, for where the map settled.
    const quint64 generation = ++idleGeneration_;
    // Each call bumps the generation, and only the latest queued callback emits. Three moves in
    // one event-loop turn therefore give one report.
    MainQueue::async(this, [this, generation] {
        if (generation != idleGeneration_)
            return;
        // A finger still on the map holds the report back until it lifts.
        if (pressed_)
            idleHeld_ = true;
        else
            Q_EMIT idleAtCameraPosition(camera_);
    });
}

void MapView::setMapStyle(const MapStyle &style)
{
    style_ = style;
    update();
}

void MapView::setTileSource(MapTileSource *source)
{
    // Disconnects the previous source so its tile arrivals no longer repaint this view.
    if (tiles_)
        disconnect(tiles_, nullptr, this, nullptr);
    tiles_ = source;
    if (tiles_)
        connect(tiles_, &MapTileSource::tileArrived, this, qOverload<>(&MapView::update));
    update();
}

void MapView::setMyLocationEnabled(bool enabled)
{
    myLocationEnabled_ = enabled;
    update();
}

void MapView::setMyLocation(const std::optional<Coordinate> &coordinate)
{
    myLocation_ = coordinate;
    update();
}

void MapView::setMyLocationButtonVisible(bool visible)
{
    myLocationButton_->setVisible(visible);
    // Repositions the button, since it may become visible before any resize.
    placeButton();
}

void MapView::addPlaceOfInterest(const QString &placeId, const QString &name, const Coordinate &coordinate)
{
    places_.append({ placeId, name, coordinate });
    update();
}

void MapView::clearPlacesOfInterest()
{
    places_.clear();
    update();
}

QList<MapMarker *> MapView::markers() const
{
    QList<MapMarker *> list;
    // Markers already destroyed are skipped; they remain as null entries until removeMarker()
    // prunes them.
    for (const QPointer<MapMarker> &marker : markers_)
        if (marker)
            list << marker.data();
    return list;
}

void MapView::addMarker(MapMarker *marker)
{
    markers_.append(marker);
    update();
}

void MapView::removeMarker(MapMarker *marker)
{
    // Also drops entries for markers already destroyed.
    markers_.removeIf([marker](const QPointer<MapMarker> &m) { return !m || m.data() == marker; });
    update();
}

QPointF MapView::pointForCoordinate(const Coordinate &coordinate) const
{
    const QPointF centre = WebMercator::project(camera_.target, camera_.zoom);
    QPointF world = WebMercator::project(coordinate, camera_.zoom);
    // Take the copy of the world nearest the centre, so points across the antimeridian stay close.
    const double size = WebMercator::worldSize(camera_.zoom);
    // For example, with a world 1024 px wide, the centre at x=1000 and the point at x=20: 1000-20
    // = 980 > 512, so the point moves to x=1044, 44 px right of centre instead of 980 px left.
    if (world.x() - centre.x() > size / 2)
        world.rx() -= size;
    else if (centre.x() - world.x() > size / 2)
        world.rx() += size;
    return world - centre + QPointF(width() / 2.0, height() / 2.0);
}

Coordinate MapView::coordinateForPoint(const QPointF &point) const
{
    const QPointF centre = WebMercator::project(camera_.target, camera_.zoom);
    // The inverse of pointForCoordinate(), without choosing among world copies.
    return WebMercator::unproject(centre + point - QPointF(width() / 2.0, height() / 2.0), camera_.zoom);
}

const MapView::Place *MapView::placeNear(const QPointF &point) const
{
    const Place *best = nullptr;
    double bestDistance = poiHitRadius;
    for (const Place &place : places_) {
        const QPointF p = pointForCoordinate(place.coordinate);
        const double d = std::hypot(p.x() - point.x(), p.y() - point.y());
        // The nearest place within poiHitRadius wins. With <=, a later place at an equal distance
        // replaces an earlier one.
        if (d <= bestDistance) {
            bestDistance = d;
            best = &place;
        }
    }
    return best;
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // origin is the world pixel at the widget's top-left corner, shared by the background and tile
    // layers.
    const QPointF origin
        = WebMercator::project(camera_.target, camera_.zoom) - QPointF(width() / 2.0, height() / 2.0);
    // Layers are painted bottom to top: grid, tiles, places, the location dot, markers, then the
    // attribution line over everything.
    MapRenderer::drawBackground(painter, rect(), origin, camera_.zoom, style_);
    if (tiles_)
        MapRenderer::drawTiles(painter, rect(), origin, camera_.zoom, *tiles_);
    for (const Place &place : std::as_const(places_))
        MapRenderer::drawPlace(painter, pointForCoordinate(place.coordinate), place.name, style_);
    if (myLocationEnabled_ && myLocation_)
        MapRenderer::drawMyLocation(painter, pointForCoordinate(*myLocation_), style_);
    for (const QPointer<MapMarker> &marker : std::as_const(markers_))
        if (marker)
            MapRenderer::drawMarker(painter, pointForCoordinate(marker->position()), *marker);
    if (tiles_)
        MapRenderer::drawAttribution(painter, rect(), tiles_->attribution());
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a gesture; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (animation_)
        animation_->stop();
    pressed_ = true;
    panning_ = false;
    idleHeld_ = false;
    longPressed_ = false;
    // The gesture resets here; a stale idleHeld_ from an earlier press is cleared.
    pressPoint_ = lastPoint_ = event->position();
    const quint64 generation = ++pressGeneration_;
    // The long press fires after longPressMs only if this same press is still down and has not
    // become a drag. Release bumps pressGeneration_, which cancels it.
    MainQueue::after(longPressMs, this, [this, generation] {
        if (generation != pressGeneration_ || !pressed_ || panning_)
            return;
        longPressed_ = true;
        Q_EMIT didLongPressAtCoordinate(coordinateForPoint(pressPoint_));
    });
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed_)
        return QWidget::mouseMoveEvent(event);
    const QPointF point = event->position();
    // Movement under 6 px from the press point stays a tap. After a long press has fired, the
    // press never turns into a pan.
    if (!panning_ && !longPressed_ && QLineF(pressPoint_, point).length() >= dragThreshold)
        panning_ = true;
    if (panning_) {
        // The coordinate under the finger stays under the finger.
        const QPointF centre = WebMercator::project(camera_.target, camera_.zoom);
        // The centre moves opposite to the finger. Dragging 10 px right moves the centre 10 world
        // px left, so the map follows the finger. No idle is scheduled until release.
        applyCamera({ WebMercator::unproject(centre - (point - lastPoint_), camera_.zoom), camera_.zoom });
        lastPoint_ = point;
    }
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    ++pressGeneration_;
    // Ending a drag, or a press that held back an idle report, gives exactly one idle report.
    if (panning_ || idleHeld_) {
        panning_ = false;
        idleHeld_ = false;
        scheduleIdle();
    } else if (!longPressed_) {
        if (const Place *place = placeNear(pressPoint_))
            Q_EMIT didTapPOIWithPlaceID(place->id, place->name, place->coordinate);
        else
            Q_EMIT didTapAtCoordinate(coordinateForPoint(pressPoint_));
    }
    event->accept();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units and half a zoom level. For example, one notch up at zoom 13
    // gives 13.5, and anything beyond 20 clamps to 20.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    // Zoom about the pointer: the coordinate under it stays put.
    const QPointF at = event->position();
    const Coordinate anchor = coordinateForPoint(at);
    const double zoom = clampZoom(camera_.zoom + steps * 0.5);
    const QPointF anchorWorld = WebMercator::project(anchor, zoom);
    // The new centre is the anchor's world position at the new zoom, minus the pointer's offset
    // from the widget centre.
    const QPointF centreWorld = anchorWorld - (at - QPointF(width() / 2.0, height() / 2.0));
    applyCamera({ WebMercator::unproject(centreWorld, zoom), zoom });
    scheduleIdle();
    event->accept();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

void MapView::placeButton()
{
    // Keeps the button 12 px in from the bottom-right corner, raised above the map.
    myLocationButton_->move(
        width() - myLocationButton_->width() - 12, height() - myLocationButton_->height() - 12);
    myLocationButton_->raise();
}

} // namespace platform
