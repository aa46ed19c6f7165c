/*
 * Tests LocationPicker against a simulated device location, with a loopback HTTP server standing
 * in for geocoding where a test needs it. Picker reconfigures the cloud app with the given
 * geocoder and tile URLs, which are empty by default. It then registers the picker as a screen,
 * presents it over a ScrollServiceViewController stage and waits for it. init resets the device
 * and simulates a position at guadalajara with authorization not yet determined. Tests check the
 * marker, the address text, and which sheet keys Save writes or leaves alone.
 */
#include "NuvTest.h"

#include "LoopbackHttpServer.h"
#include "ScreenStage.h"

#include "platform/device/LocationManager.h"
#include "platform/device/MapMarker.h"
#include "platform/device/MapTileSource.h"
#include "platform/device/MapView.h"
#include "platform/ui/StyledButton.h"
#include "servicesheet/map/LocationPicker.h"
#include "servicesheet/model/InProgressSheet.h"

#include <QLabel>
#include <QUrlQuery>

using namespace nuvtest;
using platform::Coordinate;
using platform::LocationManager;

namespace {

// geocoded tells the two points apart by latitude prefix. zapopan's 20.7214 starts with "20.72"
// and gets "Calle 5 de Mayo", while guadalajara's 20.6767 gets "Av. 16 de Septiembre".
const Coordinate guadalajara { 20.6767, -103.3475 };
const Coordinate zapopan { 20.7214, -103.3918 };

// The answer of a geocoding service for the point asked: the street named after the latitude, so
// a test can tell which point an answer belongs to.
LoopbackHttpServer::Reply geocoded(const QString &path, bool hold)
{
    // The picker fills the {lat} placeholder of the configured URL, so the latitude arrives as the
    // "lat" query item.
    const QString lat = QUrlQuery(QUrl(path).query()).queryItemValue(QStringLiteral("lat"));
    const QByteArray street
        = lat.startsWith(QLatin1String("20.72")) ? "Calle 5 de Mayo" : "Av. 16 de Septiembre";
    LoopbackHttpServer::Reply reply { 200,
        R"({"address": {"road": ")" + street + R"(", "house_number": "123", "neighbourhood": "Centro",
             "city": "Zapopan", "state": "Jalisco", "country": "México"}})",
        "application/json" };
    // A held reply is kept back by the server until the test releases it.
    reply.hold = hold;
    return reply;
}

struct Picker
{
    ScreenStage stage { QStringLiteral("ScrollServiceViewController") };
    LocationPicker *picker = nullptr;

    explicit Picker(const QString &geocoderUrl = {}, const QString &tileUrl = {})
    {
        // Starts from the current config and replaces only the map URLs. The cloud app is reset
        // before configure so each Picker sees its own values.
        platform::cloud::CloudConfig config = platform::cloud::CloudApp::config();
        config.geocoderUrl = geocoderUrl;
        config.mapTileUrl = tileUrl;
        // The attribution is set only when a tile URL is given; aConfiguredTileServerFeedsTheMap
        // checks it.
        config.mapTileAttribution = tileUrl.isEmpty() ? QString() : QStringLiteral("© Mapas de prueba");
        platform::cloud::CloudApp::resetForTests();
        platform::cloud::CloudApp::configure(config);
        // The factory must be registered before instantiateViewController can build the picker by
        // name.
        stage.board.registerScreen(QStringLiteral("LocationPicker"), [] { return new LocationPicker; });
        stage.host->present(stage.board.instantiateViewController(QStringLiteral("LocationPicker")), false);
        picker = stage.waitFor<LocationPicker>();
    }
};

} // namespace

class TestLocationPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        freshScreenDevice();
        // Each test starts with a simulated, enabled location source at guadalajara whose
        // authorization is not yet determined.
        LocationManager::setSourceMode(LocationManager::SourceMode::Simulated);
        LocationManager::setLocationServicesEnabled(true);
        LocationManager::setSimulatedAuthorization(LocationManager::AuthorizationStatus::NotDetermined);
        LocationManager::simulateLocation(guadalajara);
    }

    // The device's position gives the marker (the month's picture), the camera and the first
    // address; saving takes over what the place gave and keeps what it did not.
    void theDevicesPositionGivesTheFirstAddress()
    {
        platform::UserDefaults::standard().setValue(
            InProgressSheet::Direccion, QStringLiteral("Av. Vallarta 1000"));
        platform::UserDefaults::standard().setValue(InProgressSheet::Empresa, QStringLiteral("Acme S.A."));
        Picker p;
        QVERIFY(p.picker);
        // The marker is created only once the position arrives, hence the polling.
        QTRY_VERIFY(p.picker->currentLocationMarker);
        // 7 March: the plain pin.
        QCOMPARE(p.picker->markerImageName(), QStringLiteral("placeholder-filled-point"));
        QCOMPARE(p.picker->currentLocationMarker->map(), p.picker->mapView);
        // With no geocoder URL the text holds city and state, then the country on its own line.
        QTRY_COMPARE(p.picker->Direccion->text(), QStringLiteral("Guadalajara, Jalisco\nMéxico"));
        QCOMPARE(p.picker->mapView->camera().zoom, 17.0);
        QVERIFY(p.picker->SaveButton->isEnabled());
        // No tile URL was configured, so the map has no tile source.
        QVERIFY(!p.picker->mapView->tileSource());

        QTest::mouseClick(p.picker->SaveButton, Qt::LeftButton);
        QVERIFY(p.stage.backAtHost());
        // boolValue yields an optional, so this checks that MapSelect was written and is true.
        QCOMPARE(platform::UserDefaults::standard().boolValue(InProgressSheet::MapSelect),
            std::optional<bool>(true));
        QCOMPARE(storedText(InProgressSheet::Ciudad), QStringLiteral("Guadalajara"));
        QCOMPARE(storedText(InProgressSheet::Estado), QStringLiteral("Jalisco"));
        // The table knows no street: the typed one stays, and so does the typed company.
        QCOMPARE(storedText(InProgressSheet::Direccion), QStringLiteral("Av. Vallarta 1000"));
        QCOMPARE(storedText(InProgressSheet::Empresa), QStringLiteral("Acme S.A."));
    }

    // Before any address is known there is nothing to save: the typed address stays untouched.
    void nothingIsSavedBeforeAnAddressIsFound()
    {
        // Denied authorization means no position, so no address is ever found.
        LocationManager::setSimulatedAuthorization(LocationManager::AuthorizationStatus::Denied);
        platform::UserDefaults::standard().setValue(InProgressSheet::Ciudad, QStringLiteral("Tlaquepaque"));
        Picker p;
        QVERIFY(p.picker);
        QVERIFY(!p.picker->SaveButton->isEnabled());
        // Save is called directly, past the disabled button, and must still write nothing and stay
        // on screen.
        p.picker->Save();
        QCoreApplication::processEvents();
        QCOMPARE(p.stage.waitFor<LocationPicker>(), p.picker);
        QVERIFY(!platform::UserDefaults::standard().contains(InProgressSheet::MapSelect));
        QCOMPARE(storedText(InProgressSheet::Ciudad), QStringLiteral("Tlaquepaque"));
        // The location button has nowhere to go yet.
        QVERIFY(p.picker->didTapMyLocationButton());
        QVERIFY(!p.picker->currentLocationMarker);
    }

    // Long presses move one marker; a named place names the company only while it is the last
    // place chosen.
    void longPressesAndNamedPlaces()
    {
        Picker p;
        QTRY_VERIFY(p.picker->addressFound());
        p.picker->didLongPressAtCoordinate(zapopan);
        p.picker->didLongPressAtCoordinate(guadalajara);
        // After two long presses the counter reads 1 and only one long-press marker exists, now at
        // the latest coordinate.
        QCOMPARE(p.picker->tapped, 1);
        QVERIFY(p.picker->tapLocationMarker);
        QCOMPARE(p.picker->mapView->markers().size(), 2); // the device and the one long-press marker
        QCOMPARE(p.picker->tapLocationMarker->position().latitude, guadalajara.latitude);

        p.picker->mapView->addPlaceOfInterest(
            QStringLiteral("p1"), QStringLiteral("Hospital\nCivil"), zapopan);
        p.picker->mapView->setCamera({ zapopan, 15 });
        // The camera is centred on the place, so a click at the map's centre picks it. The newline
        // in its name becomes a space in the title.
        QTest::mouseClick(p.picker->mapView, Qt::LeftButton, {}, p.picker->mapView->rect().center());
        QTRY_COMPARE(p.picker->Titulo->text(), QStringLiteral("Hospital Civil"));
        QCOMPARE(p.picker->empresaname, QStringLiteral("Hospital Civil"));

        p.picker->didLongPressAtCoordinate(guadalajara);
        // A later long press clears the company name but leaves the title, so Save then writes no
        // Empresa.
        QTRY_VERIFY(p.picker->empresaname.isEmpty());
        QCOMPARE(p.picker->Titulo->text(), QStringLiteral("Hospital Civil"));
        p.picker->Save();
        QVERIFY(p.stage.backAtHost());
        QVERIFY(!platform::UserDefaults::standard().contains(InProgressSheet::Empresa));
    }

    // With a geocoding service the street comes with its number after the name, digits of the
    // name kept; an answer for an older point never overwrites the newer one.
    void aNetworkAnswerAndALateOne()
    {
        bool hold = false;
        LoopbackHttpServer server([&](const QString &path) { return geocoded(path, hold); });
        Picker p(server.url(QStringLiteral("/reverse?lat={lat}&lon={lon}")));
        QTRY_VERIFY(p.picker->addressFound());
        // The street is followed by the house number and the neighbourhood, joined by spaces.
        QCOMPARE(p.picker->direccion, QStringLiteral("Av. 16 de Septiembre 123 Centro"));

        hold = true;
        p.picker->didLongPressAtCoordinate(guadalajara);
        p.picker->didLongPressAtCoordinate(zapopan);
        // Both requests are held: guadalajara's first, then zapopan's.
        QTRY_COMPARE(server.heldCount(), 2);
        // Releasing index 1 delivers zapopan's newer answer first, and direccion takes its street.
        server.release({ 1 });
        QTRY_COMPARE(p.picker->direccion, QStringLiteral("Calle 5 de Mayo 123 Centro"));
        // The older guadalajara answer arrives last and must not overwrite the newer address.
        server.release();
        QTRY_COMPARE(server.heldCount(), 0);
        // Two passes let the late reply be delivered and handled before the check.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(p.picker->direccion, QStringLiteral("Calle 5 de Mayo 123 Centro"));
        QCOMPARE(p.picker->Direccion->text(),
            QStringLiteral("Calle 5 de Mayo 123\nCentro\nZapopan, Jalisco\nMéxico"));

        p.picker->Save();
        QVERIFY(p.stage.backAtHost());
        QCOMPARE(storedText(InProgressSheet::Direccion), QStringLiteral("Calle 5 de Mayo 123 Centro"));
        QCOMPARE(storedText(InProgressSheet::Ciudad), QStringLiteral("Zapopan"));
    }

    void aConfiguredTileServerFeedsTheMap()
    {
        // Only the installed tile source and its attribution are checked; no tile is requested.
        Picker p({}, QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
        QVERIFY(p.picker->mapView->tileSource());
        QCOMPARE(p.picker->mapView->tileSource()->attribution(), QStringLiteral("© Mapas de prueba"));
    }

    void closingWritesNothing()
    {
        Picker p;
        QTRY_VERIFY(p.picker->addressFound());
        // Leaving through "Cerrar" must write neither MapSelect nor the city.
        QTest::mouseClick(p.picker->findChild<QPushButton *>(QStringLiteral("Cerrar")), Qt::LeftButton);
        QVERIFY(p.stage.backAtHost());
        QVERIFY(!platform::UserDefaults::standard().contains(InProgressSheet::MapSelect));
        QVERIFY(!platform::UserDefaults::standard().contains(InProgressSheet::Ciudad));
    }
};

NUV_TEST_MAIN(TestLocationPicker)
#include "tst_locationpicker.moc"
