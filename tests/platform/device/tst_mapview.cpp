/*
 * Tests MapView's projection, gestures, camera reports, place taps, markers and style files.
 * Before each test, a 390 by 700 view opens at zoom 15. Mouse events go straight to the widget
 * through send() and tap(), so presses, moves and releases arrive in a set order with no window
 * system in between. Camera changes are reported through idleAtCameraPosition after the change and
 * once per settled move, so tests check for a zero count before waiting. Timed behaviour such as a
 * long press is reached by advancing the project's Clock.
 */
#include "NuvTest.h"

#include "platform/device/MapMarker.h"
#include "platform/device/MapStyle.h"
#include "platform/device/MapView.h"
#include "platform/device/WebMercator.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

using platform::Coordinate;
using platform::MapCamera;
using platform::MapMarker;
using platform::MapStyle;
using platform::MapView;

namespace {

void send(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // The event's button is always LeftButton. buttons is the state after the event, so a release
    // passes NoButton.
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers synchronously, so the map has handled the event by the time send returns.
    QCoreApplication::sendEvent(w, &event);
}

void tap(QWidget *w, QPointF at)
{
    send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

Coordinate coordinateOf(const QSignalSpy &spy, int row = 0, int column = 0)
{
    // Reads the given argument of the given emission as a Coordinate.
    return spy.at(row).at(column).value<Coordinate>();
}

} // namespace

class TestMapView : public QObject
{
    Q_OBJECT
private:
    // Recreated for each test, so no camera, marker or pending idle report carries over into the
    // next.
    std::unique_ptr<MapView> map;

private Q_SLOTS:
    void init()
    {
        map = std::make_unique<MapView>();
        map->resize(390, 700);
        map->setCamera({ { 20.676667, -103.3475 }, 15 });
        map->show();
        QCoreApplication::processEvents(); // the set-up's own idle report
    }
    void cleanup() { map.reset(); }

    void coordinatePointRoundTrip_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("centre, city zoom") << 15.0 << 20.676667 << -103.3475;
        QTest::newRow("street zoom, nearby") << 19.0 << 20.6770 << -103.3480;
        QTest::newRow("country zoom, far") << 5.0 << 19.4326 << -99.1332;
        QTest::newRow("southern hemisphere") << 13.0 << -23.562573 << -46.654952;
        QTest::newRow("fractional zoom") << 13.7 << 20.70 << -103.30;
    }
    void coordinatePointRoundTrip()
    {
        QFETCH(double, zoom);
        QFETCH(double, lat);
        QFETCH(double, lon);
        // The camera is offset slightly, so the round trip is checked away from the view's centre.
        map->setCamera({ { lat + 0.001, lon - 0.001 }, zoom });
        const QPointF p = map->pointForCoordinate({ lat, lon });
        const Coordinate back = map->coordinateForPoint(p);
        // The 1e-9 degree tolerance requires projection and inverse to undo each other almost
        // exactly at every zoom, fractional ones included.
        QVERIFY(qAbs(back.latitude - lat) < 1e-9);
        QVERIFY(qAbs(back.longitude - lon) < 1e-9);
    }

    void projectionIsWebMercator()
    {
        // The camera target sits at the view's centre, north is up, east is right.
        const QPointF centre = map->pointForCoordinate(map->camera().target);
        // The centre is half of 390 by 700.
        QCOMPARE(centre, QPointF(195, 350));
        QVERIFY(map->pointForCoordinate({ 20.68, -103.3475 }).y() < centre.y());
        QVERIFY(map->pointForCoordinate({ 20.676667, -103.34 }).x() > centre.x());
        // Known values: the world is 256 px at zoom 0; (0,0) in its middle; 85.0511° at its top.
        QCOMPARE(platform::WebMercator::project({ 0, 0 }, 0), QPointF(128, 128));
        // Near 85.0511 degrees north the projected y is 0, the top edge of the world.
        QVERIFY(qAbs(platform::WebMercator::project({ 85.05112878, -180 }, 0).y()) < 1e-6);
        // At zoom 1 the world is 512 pixels, so longitude 180 falls on its east edge.
        QCOMPARE(platform::WebMercator::project({ 0, 180 }, 1).x(), 512.0);
    }

    void panMovesTheCameraThenReportsIdleOnce()
    {
        QSignalSpy idle(map.get(), &MapView::idleAtCameraPosition);
        QSignalSpy taps(map.get(), &MapView::didTapAtCoordinate);
        const Coordinate grabbed = map->coordinateForPoint({ 100, 300 });
        const MapCamera before = map->camera();

        // A drag from (100, 300) to (220, 380) in two moves, with no release until after the
        // check.
        send(map.get(), QEvent::MouseButtonPress, { 100, 300 }, Qt::LeftButton);
        send(map.get(), QEvent::MouseMove, { 150, 320 }, Qt::LeftButton);
        send(map.get(), QEvent::MouseMove, { 220, 380 }, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(idle.count(), 0); // not while the finger is down
        send(map.get(), QEvent::MouseButtonRelease, { 220, 380 }, Qt::NoButton);

        // The place that was grabbed is now under the finger; the camera went west and north.
        const QPointF now = map->pointForCoordinate(grabbed);
        // The pan moved 120 pixels right and 80 down, so the camera moved west and north while the
        // zoom stayed the same.
        QVERIFY(qAbs(now.x() - 220) < 1e-6 && qAbs(now.y() - 380) < 1e-6);
        QVERIFY(map->camera().target.longitude < before.target.longitude);
        QVERIFY(map->camera().target.latitude > before.target.latitude);
        QCOMPARE(map->camera().zoom, before.zoom);

        QCOMPARE(idle.count(), 0); // later, not inside the release
        QTRY_COMPARE(idle.count(), 1);
        QCOMPARE(idle.at(0).at(0).value<MapCamera>().target.latitude, map->camera().target.latitude);
        QCoreApplication::processEvents();
        // The whole drag gives one idle report.
        QCOMPARE(idle.count(), 1);
        // A drag is not a tap.
        QCOMPARE(taps.count(), 0);
    }

    void cameraMovesReportIdleOnce()
    {
        QSignalSpy idle(map.get(), &MapView::idleAtCameraPosition);
        // A second animation, started before the first settles, replaces it, and only the final
        // camera is reported.
        map->animateToCamera({ { 19.4326, -99.1332 }, 17 });
        map->animateToCamera({ { 19.4330, -99.1330 }, 17 });
        QTRY_COMPARE(idle.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(idle.count(), 1);
        QCOMPARE(map->camera().target.latitude, 19.4330);
        QCOMPARE(map->camera().zoom, 17.0);

        // A move while a finger rests on the map is reported once the finger lifts, not lost.
        send(map.get(), QEvent::MouseButtonPress, { 50, 50 }, Qt::LeftButton);
        map->setCamera({ { 19.5, -99.2 }, 16 });
        QCoreApplication::processEvents();
        QCOMPARE(idle.count(), 1);
        send(map.get(), QEvent::MouseButtonRelease, { 50, 50 }, Qt::NoButton);
        QTRY_COMPARE(idle.count(), 2);
        // The delayed report carries the camera that was set while the button was down.
        QCOMPARE(idle.at(1).at(0).value<MapCamera>().zoom, 16.0);
    }

    void wheelZoomsAboutThePointer()
    {
        QSignalSpy idle(map.get(), &MapView::idleAtCameraPosition);
        const QPointF at(300, 120);
        const Coordinate under = map->coordinateForPoint(at);
        // A vertical wheel delta of 240, two standard 120-unit notches, raises the zoom here from
        // 15 to 16.
        QWheelEvent wheel(at, map->mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map.get(), &wheel);
        QCOMPARE(map->camera().zoom, 16.0);
        const QPointF now = map->pointForCoordinate(under);
        // The coordinate under the pointer stays under it after the zoom.
        QVERIFY(qAbs(now.x() - at.x()) < 1e-6 && qAbs(now.y() - at.y()) < 1e-6);
        QTRY_COMPARE(idle.count(), 1);
    }

    void zoomStaysInRange()
    {
        map->setCamera({ { 20, -103 }, 40 });
        // Out-of-range zooms are clamped to MapView's limits, and latitude 89 is brought within
        // the projection's maximum.
        QCOMPARE(map->camera().zoom, MapView::maxZoom);
        map->setCamera({ { 89, -103 }, -3 });
        QCOMPARE(map->camera().zoom, MapView::minZoom);
        QVERIFY(map->camera().target.latitude <= platform::WebMercator::maxLatitude);
    }

    void tapLongPressAndPlaces()
    {
        QSignalSpy taps(map.get(), &MapView::didTapAtCoordinate);
        QSignalSpy longPresses(map.get(), &MapView::didLongPressAtCoordinate);
        QSignalSpy places(map.get(), &MapView::didTapPOIWithPlaceID);
        const Coordinate expected = map->coordinateForPoint({ 80, 120 });

        tap(map.get(), { 80, 120 });
        QCOMPARE(taps.count(), 1);
        QVERIFY(qAbs(coordinateOf(taps).latitude - expected.latitude) < 1e-9);

        // Held still: a long press, and its release is no tap.
        send(map.get(), QEvent::MouseButtonPress, { 80, 120 }, Qt::LeftButton);
        // Advancing the clock past longPressMs fires the long press while the button is still
        // held.
        platform::Clock::advance(MapView::longPressMs + 50);
        QTRY_COMPARE(longPresses.count(), 1);
        send(map.get(), QEvent::MouseButtonRelease, { 80, 120 }, Qt::NoButton);
        QCOMPARE(taps.count(), 1);
        QVERIFY(qAbs(coordinateOf(longPresses).longitude - expected.longitude) < 1e-9);

        // A drag is never a long press, however long it takes.
        send(map.get(), QEvent::MouseButtonPress, { 80, 120 }, Qt::LeftButton);
        // A 60 by 40 pixel move turns the press into a drag before the clock advances.
        send(map.get(), QEvent::MouseMove, { 140, 160 }, Qt::LeftButton);
        platform::Clock::advance(MapView::longPressMs + 50);
        QCoreApplication::processEvents();
        send(map.get(), QEvent::MouseButtonRelease, { 140, 160 }, Qt::NoButton);
        QCOMPARE(longPresses.count(), 1);

        const Coordinate plaza { 20.6770, -103.3470 };
        map->addPlaceOfInterest(QStringLiteral("p1"), QStringLiteral("Ferretería\nEl Clavo"), plaza);
        // A tap 5 pixels from the place still hits it and emits the place's ID and its name,
        // newline included.
        tap(map.get(), map->pointForCoordinate(plaza) + QPointF(5, 5));
        QCOMPARE(places.count(), 1);
        QCOMPARE(places.at(0).at(0).toString(), QStringLiteral("p1"));
        QCOMPARE(places.at(0).at(1).toString(), QStringLiteral("Ferretería\nEl Clavo"));
        // Still one tap: the place tap was not also reported as a plain tap.
        QCOMPARE(taps.count(), 1);
    }

    void myLocationButton()
    {
        QSignalSpy spy(map.get(), &MapView::didTapMyLocationButton);
        // Found by object name, the button stays hidden until it is turned on.
        QToolButton *button = map->findChild<QToolButton *>(QStringLiteral("myLocationButton"));
        QVERIFY(button);
        QVERIFY(!button->isVisible());
        map->setMyLocationButtonVisible(true);
        QVERIFY(button->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("Mi ubicación"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(map->accessibleName(), QStringLiteral("Mapa"));
    }

    void markersJoinAndLeave()
    {
        // A QObject child of the map, but it joins the map's marker list only through setMap.
        auto *own = new MapMarker({ 20.6767, -103.3475 }, map.get()); // a child of the map
        own->setMap(map.get());
        MapMarker loose({ 20.68, -103.35 });
        loose.setMap(map.get());
        QCOMPARE(map->markers().size(), 2);
        loose.setMap(map.get()); // again: still one entry
        QCOMPARE(map->markers().size(), 2);
        {
            MapMarker shortLived({ 20.69, -103.36 });
            shortLived.setMap(map.get());
            QCOMPARE(map->markers().size(), 3);
        }
        // A destroyed marker drops out of the map's list.
        QCOMPARE(map->markers().size(), 2);
        loose.setMap(nullptr);
        QCOMPARE(map->markers(), QList<MapMarker *> { own });
        own->setIcon(QImage(10, 10, QImage::Format_ARGB32), QSize(55, 55));
        own->setRotation(45);
        QVERIFY(!map->grab().isNull()); // paints markers, icon or pin, without trouble

        loose.setMap(map.get());
        map.reset(); // the child marker and the outside one must survive this
        // Destroying the map detaches the outside marker, which then reports no map.
        QCOMPARE(loose.map(), nullptr);
    }

    void styleFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        // A style may set only some colours, and the rest keep their defaults.
        QTest::newRow("partial style") << QByteArray("{\"background\": \"#102030\"}") << true;
        QTest::newRow("not json") << QByteArray("background: red") << false;
        // Colour values must be strings that parse as colours.
        QTest::newRow("not a colour") << QByteArray("{\"street\": \"bright\"}") << false;
        QTest::newRow("number for colour") << QByteArray("{\"street\": 12}") << false;
    }
    void styleFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("style.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QString error;
        const auto style = MapStyle::fromFile(path, &error);
        QCOMPARE(style.has_value(), valid);
        // The error text is filled exactly when loading fails.
        QCOMPARE(error.isEmpty(), valid);
        if (valid) {
            QCOMPARE(style->background, QColor(0x10, 0x20, 0x30));
            QCOMPARE(style->street, MapStyle().street); // left out: default
        }
    }

    void shippedStyleLoads()
    {
        QString error;
        // The shipped style is read from a Qt resource path.
        const auto style = MapStyle::fromFile(QStringLiteral(":/style.json"), &error);
        QVERIFY2(style, qPrintable(error));
        // A missing resource fails with an error, just as a bad file does.
        QVERIFY(!MapStyle::fromFile(QStringLiteral(":/no-such-style.json"), &error));
        QVERIFY(!error.isEmpty());
    }
};

NUV_TEST_MAIN(TestMapView)
#include "tst_mapview.moc"
