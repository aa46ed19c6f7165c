/*
 * Checks LocationManager against its simulated source. Positions, authorization and whether
 * services are on are set through static setters, and the manager's signals are watched with
 * QSignalSpy. Deliveries arrive after the triggering call returns, so tests first check that
 * nothing came during the call and then wait with QTRY_COMPARE or processEvents. These settings
 * are static and shared, so init() restores services on, when-in-use permission and a starting
 * position before every test.
 */
#include "NuvTest.h"

#include "platform/device/LocationManager.h"

#include <QSignalSpy>

using platform::Coordinate;
using platform::Location;
using platform::LocationManager;
using Status = LocationManager::AuthorizationStatus;

class TestLocationManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Simulated mode is set once for the whole run. The one test that switches to Automatic
    // switches back at its end.
    void initTestCase() { LocationManager::setSourceMode(LocationManager::SourceMode::Simulated); }

    void init()
    {
        LocationManager::setLocationServicesEnabled(true);
        LocationManager::setSimulatedAuthorization(Status::AuthorizedWhenInUse);
        LocationManager::simulateLocation({ 20.676667, -103.3475 });
    }

    void deliversTheSimulatedPositionLater()
    {
        LocationManager manager;
        QSignalSpy spy(&manager, &LocationManager::didUpdateLocations);
        manager.startUpdatingLocation();
        QCOMPARE(spy.count(), 0); // never inside the call
        QTRY_COMPARE(spy.count(), 1);
        // The signal's single argument is a list of Location. One update carries one position.
        const auto locations = spy.at(0).at(0).value<QList<Location>>();
        QCOMPARE(locations.size(), 1);
        QCOMPARE(locations.first().coordinate.latitude, 20.676667);
        QCOMPARE(manager.location()->coordinate.longitude, -103.3475);

        // A new simulated position, with a course of 90 degrees, reaches a running manager, again
        // only after control returns to the event loop.
        LocationManager::simulateLocation({ 19.4326, -99.1332 }, 90);
        QCOMPARE(spy.count(), 1);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(manager.location()->coordinate.latitude, 19.4326);
        QCOMPARE(manager.location()->course, 90.0);
    }

    void stoppedManagerHearsNothing()
    {
        LocationManager manager;
        QSignalSpy spy(&manager, &LocationManager::didUpdateLocations);
        manager.startUpdatingLocation();
        // Stopping before the event loop runs drops even the pending first delivery, so location()
        // stays empty.
        manager.stopUpdatingLocation();
        LocationManager::simulateLocation({ 25.6866, -100.3161 });
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!manager.location());
    }

    void distanceFilterDropsSmallMoves()
    {
        LocationManager manager;
        // Moves shorter than 50 metres from the last delivered position are not reported.
        manager.setDistanceFilter(50);
        QSignalSpy spy(&manager, &LocationManager::didUpdateLocations);
        manager.startUpdatingLocation();
        QTRY_COMPARE(spy.count(), 1);
        LocationManager::simulateLocation({ 20.67670, -103.3475 }); // about 4 m
        LocationManager::simulateLocation({ 20.6800, -103.3475 }); // about 370 m
        QTRY_COMPARE(spy.count(), 2);
        // One more turn of the event loop confirms that the small move never arrives late.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(manager.location()->coordinate.latitude, 20.68);
    }

    void refusedAccessGivesNoPositions_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("servicesOn");
        QTest::newRow("denied") << Status::Denied << true;
        QTest::newRow("restricted") << Status::Restricted << true;
        // Permission granted but services off must fail the same way as a refusal.
        QTest::newRow("services off") << Status::AuthorizedWhenInUse << false;
    }
    void refusedAccessGivesNoPositions()
    {
        QFETCH(Status, status);
        QFETCH(bool, servicesOn);
        LocationManager::setSimulatedAuthorization(status);
        LocationManager::setLocationServicesEnabled(servicesOn);
        LocationManager manager;
        QSignalSpy updates(&manager, &LocationManager::didUpdateLocations);
        QSignalSpy failures(&manager, &LocationManager::didFailWithError);
        // Asking does not change a status that is already decided; the last line checks that the
        // status is unchanged.
        manager.requestWhenInUseAuthorization();
        manager.startUpdatingLocation();
        // Exactly one failure is reported, and a later simulated position is never delivered.
        QTRY_COMPARE(failures.count(), 1);
        LocationManager::simulateLocation({ 21.1619, -86.8515 });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(updates.count(), 0);
        QVERIFY(!manager.location());
        QCOMPARE(LocationManager::authorizationStatus(), status);
    }

    void requestGrantsAnUndecidedPermission()
    {
        LocationManager::setSimulatedAuthorization(Status::NotDetermined);
        LocationManager manager;
        QSignalSpy changes(&manager, &LocationManager::didChangeAuthorization);
        QSignalSpy updates(&manager, &LocationManager::didUpdateLocations);
        manager.startUpdatingLocation();
        // While the permission is undecided, starting gives no positions.
        QCoreApplication::processEvents();
        QCOMPARE(updates.count(), 0);
        manager.requestWhenInUseAuthorization();
        // The simulated grant takes effect inside the request, but the change signal and the first
        // position come later.
        QCOMPARE(LocationManager::authorizationStatus(), Status::AuthorizedWhenInUse);
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<Status>(), Status::AuthorizedWhenInUse);
        QTRY_COMPARE(updates.count(), 1);
    }

    void machineWithoutWorkingReceiverStillGetsAPosition()
    {
        // Whatever this machine has (a real receiver, a silent service, nothing), a position comes.
        LocationManager::setSourceMode(LocationManager::SourceMode::Automatic);
        LocationManager manager;
        QSignalSpy updates(&manager, &LocationManager::didUpdateLocations);
        manager.startUpdatingLocation();
        QCoreApplication::processEvents();
        // Advancing the project clock past firstFixTimeoutMs means a position must come even if no
        // receiver answers, without waiting in real time.
        platform::Clock::advance(LocationManager::firstFixTimeoutMs + 100);
        QTRY_VERIFY(updates.count() >= 1);
        QVERIFY(manager.location()->coordinate.isValid());
        // Restores simulated mode for the tests that follow.
        LocationManager::setSourceMode(LocationManager::SourceMode::Simulated);
    }

    void deletedManagerIsNotCalled()
    {
        auto *manager = new LocationManager;
        manager->startUpdatingLocation();
        // The manager is deleted while its first delivery is still pending.
        delete manager;
        LocationManager::simulateLocation({ 20.0, -103.0 });
        QCoreApplication::processEvents(); // would crash if the pending delivery outlived it
    }
};

NUV_TEST_MAIN(TestLocationManager)
#include "tst_locationmanager.moc"
