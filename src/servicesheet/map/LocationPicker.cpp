/*
 * Builds a full-screen map with a floating close button and an address card (title, address text,
 * save button), then turns a point on the map into an address. `viewDidLoad` wires the map's taps
 * and the location manager's updates. It also adds a tile source and a geocoder from the cloud
 * config. The device position, the my-location button, a tapped place and a long press all go
 * through `reverseGeocode`, and `answer` fills the card and the
 * `estado`/`ciudad`/`direccion`/`empresaname` fields from the newest result. `Save` copies the
 * non-empty fields into the in-progress sheet's defaults only after `answer` has found some part
 * of an address.
 */
#include "servicesheet/map/LocationPicker.h"

#include "common/ApplyCardShadow.h"
#include "common/ScreenStyle.h"
#include "common/model/CachedDate.h"
#include "platform/app/Log.h"
#include "platform/cloud/CloudApp.h"
#include "platform/device/MapMarker.h"
#include "platform/device/MapStyle.h"
#include "platform/device/MapTileSource.h"
#include "platform/device/MapView.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Assets.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/MapAddress.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::Coordinate;
using platform::LocationManager;
using platform::Theme;

namespace {

// The camera shows this fixed point at `startZoom` until a position or a chosen point moves it.
constexpr double startLatitude = -23.562573;
constexpr double startLongitude = -46.654952;
constexpr double startZoom = 13;
// Zoom used whenever the camera centres on one specific point, closer than the start view.
constexpr double closeZoom = 17;
// Side in pixels of the device marker, used both to load the image and to size the icon.
constexpr int markerSize = 55;

} // namespace

LocationPicker::LocationPicker(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("Ubicación"));
}

LocationPicker::~LocationPicker() = default;

void LocationPicker::buildView()
{
    setAutoFillBackground(true);
    mapView = new platform::MapView(this);
    mapView->setObjectName(QStringLiteral("mapView"));

    QPushButton *closeButton = screenstyle::makeFloatingCloseButton(this, QStringLiteral("Cerrar"), false);
    closeButton->move(16, 16);
    connect(closeButton, &QPushButton::clicked, this, &LocationPicker::Cerrar);

    infoView = new QWidget(this);
    infoView->setObjectName(QStringLiteral("infoView"));
    applyCardShadow(infoView);
    infoView->setStyleSheet(QStringLiteral("#infoView { background: white; border-radius: 15px; }"));
    auto *box = new QVBoxLayout(infoView);
    box->setContentsMargins(18, 16, 18, 16);
    box->setSpacing(6);
    Titulo = new QLabel(QStringLiteral("Dirección"), infoView);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setFont(Theme::font(18, QFont::Bold));
    Titulo->setStyleSheet(QStringLiteral("color: #1C2533;"));
    Titulo->setWordWrap(true);
    Direccion = new QLabel(QStringLiteral("Mantén presionado el mapa para elegir un punto."), infoView);
    Direccion->setObjectName(QStringLiteral("Direccion"));
    Direccion->setFont(Theme::font(Theme::bodySize - 1));
    Direccion->setStyleSheet(QStringLiteral("color: #5F6B7A;"));
    Direccion->setWordWrap(true);
    SaveButton = new platform::StyledButton(QStringLiteral("Guardar dirección"), infoView);
    SaveButton->setObjectName(QStringLiteral("Save"));
    // Stays disabled until `answer` finds at least one address part.
    SaveButton->setEnabled(false);
    connect(SaveButton, &QPushButton::clicked, this, &LocationPicker::Save);
    box->addWidget(Titulo);
    box->addWidget(Direccion);
    box->addSpacing(6);
    box->addWidget(SaveButton);

    // Keeps the card and the close button above the map, which is laid out under both.
    infoView->raise();
    closeButton->raise();
    placeViews();
}

void LocationPicker::placeViews()
{
    // `resizeEvent` can arrive before `viewDidLoad` has built the views, so nothing is placed
    // until the map exists.
    if (!mapView)
        return;
    const int cardHeight = infoView->sizeHint().height();
    // The card is pinned 20 px above the bottom with 16 px side margins. Example: a 400×800 view
    // with a 150 px card gives a card at (16, 630, 368×150) and a map 654 px tall.
    infoView->setGeometry(16, height() - cardHeight - 20, width() - 32, cardHeight);
    // The map reaches a little under the card, so its location button stays just above it.
    mapView->setGeometry(0, 0, width(), infoView->y() + 24);
}

void LocationPicker::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeViews();
}

void LocationPicker::viewDidLoad()
{
    buildView();
    setUpStyleAndCamera();
    mapView->setMyLocationEnabled(false);
    mapView->setMyLocationButtonVisible(true);
    connect(mapView, &platform::MapView::didTapMyLocationButton, this, [this] { didTapMyLocationButton(); });
    connect(mapView, &platform::MapView::didTapPOIWithPlaceID, this, &LocationPicker::didTapPOI);
    connect(mapView, &platform::MapView::didLongPressAtCoordinate, this,
        &LocationPicker::didLongPressAtCoordinate);

    const platform::cloud::CloudConfig config = platform::cloud::CloudApp::config();
    // Tiles are only replaced when the configured URL is not blank. The cache size is given in MiB
    // and widened to 64 bits before scaling, so 50 becomes 52428800 bytes.
    if (!config.mapTileUrl.trimmed().isEmpty()) {
        const QString url = config.mapTileUrl.trimmed();
        tiles_ = new platform::MapTileSource(url, config.mapTileAttribution,
            platform::MapTileSource::defaultCacheDir(url), qint64(config.mapTileCacheMiB) * 1024 * 1024,
            this);
        mapView->setTileSource(tiles_);
    }
    geocoder_ = platform::Geocoder::create(config.geocoderUrl);

    locationManager = new LocationManager(this);
    connect(locationManager, &LocationManager::didUpdateLocations, this, &LocationPicker::didUpdateLocations);
    connect(locationManager, &LocationManager::didFailWithError, this,
        [](const QString &error) { qCDebug(lcSheet) << "location failure:" << error; });
    connect(locationManager, &LocationManager::didChangeAuthorization, this,
        &LocationPicker::didChangeAuthorization);
    // Updates start here, before `viewDidAppear` configures the manager, so an early fix can
    // already reach `didUpdateLocations`.
    locationManager->startUpdatingLocation();
}

void LocationPicker::setUpStyleAndCamera()
{
    const QString path = QStringLiteral(":/style.json");
    QString error;
    if (const std::optional<platform::MapStyle> style = platform::MapStyle::fromFile(path, &error))
        mapView->setMapStyle(*style);
    else
        qCWarning(lcSheet) << "One or more of the map styles failed to load." << error;
    // The camera is moved to the start point whether or not the style loaded.
    mapView->animateToCamera({ { startLatitude, startLongitude }, startZoom });
}

void LocationPicker::viewDidAppear(bool)
{
    // With location services off, the manager is not configured and no marker is placed here,
    // though updates were already started in `viewDidLoad`.
    if (!LocationManager::locationServicesEnabled())
        return;
    setUpLocationManager();
    placeDeviceMarker();
}

void LocationPicker::setUpLocationManager()
{
    locationManager->setDesiredAccuracy(-2);
    locationManager->setActivityType(2);
    locationManager->setDistanceFilter(1);
    locationManager->setHeadingFilter(1);
    // The answer to this request arrives through `didChangeAuthorization`, which configures the
    // manager again once authorised.
    locationManager->requestWhenInUseAuthorization();
    locationManager->startMonitoringSignificantLocationChanges();
    locationManager->startUpdatingLocation();
}

void LocationPicker::placeDeviceMarker()
{
    // Any earlier device marker is removed and deleted first, so repeated calls leave at most one.
    // The `QPointer` then reads null.
    if (currentLocationMarker) {
        currentLocationMarker->setMap(nullptr);
        delete currentLocationMarker.data();
    }
    const std::optional<platform::Location> last = locationManager->location();
    // Without a last known position no marker is made, and `didUpdateLocations` places one with
    // the first fix.
    if (!last)
        return;
    // The icon name depends on the current month and is kept for `markerImageName()`.
    markerImage_ = mapPointImageName(cachedTodayComponents().month);
    auto *marker = new platform::MapMarker(last->coordinate, this);
    marker->setIcon(
        platform::Assets::image(markerImage_, { markerSize, markerSize }), { markerSize, markerSize });
    marker->setMap(mapView);
    // A negative course means no heading is known, so the marker is drawn unrotated.
    marker->setRotation(last->course >= 0 ? last->course : 0);
    currentLocationMarker = marker;
}

void LocationPicker::didUpdateLocations(const QList<platform::Location> &locations)
{
    if (locations.isEmpty())
        return;
    const platform::Location &last = locations.last();
    // The marker shows with the first position known, whenever that comes.
    if (currentLocationMarker)
        currentLocationMarker->setPosition(last.coordinate);
    else
        placeDeviceMarker();
    // Only the first fix zooms in and geocodes. Later fixes just move the marker, so a point the
    // technician chose is not pulled back to the device.
    if (initialloc == 0) {
        mapView->animateToCamera({ last.coordinate, closeZoom });
        reverseGeocode(last.coordinate, Variant::DeviceOrLongPress);
        initialloc = 1;
    }
}

void LocationPicker::didChangeAuthorization(LocationManager::AuthorizationStatus status)
{
    // An undetermined or restricted status changes nothing; a denial stops both kinds of updates.
    switch (status) {
    case LocationManager::AuthorizationStatus::NotDetermined:
    case LocationManager::AuthorizationStatus::Restricted:
        break;
    case LocationManager::AuthorizationStatus::Denied:
        locationManager->stopMonitoringSignificantLocationChanges();
        locationManager->stopUpdatingLocation();
        break;
    case LocationManager::AuthorizationStatus::AuthorizedAlways:
    case LocationManager::AuthorizationStatus::AuthorizedWhenInUse:
        // The marker is placed before the manager is set up, so a position known at authorisation
        // time shows at once.
        placeDeviceMarker();
        setUpLocationManager();
        break;
    }
}

bool LocationPicker::didTapMyLocationButton()
{
    // Without a known position there is nowhere to go; the button waits for the first one.
    if (!currentLocationMarker)
        return true;
    // The marker's position is used rather than asking the manager, so the button goes where the
    // marker is drawn.
    const Coordinate at = currentLocationMarker->position();
    mapView->animateToCamera({ at, closeZoom });
    reverseGeocode(at, Variant::MyLocation);
    return true;
}

// The place id is unused; the place name later becomes both the card title and the company name.
void LocationPicker::didTapPOI(const QString &, const QString &name, const Coordinate &coordinate)
{
    reverseGeocode(coordinate, Variant::TappedPlace, name);
}

void LocationPicker::didLongPressAtCoordinate(const Coordinate &coordinate)
{
    // Only one long-press marker exists; later presses move it. `tapped` is set once and never
    // reset here.
    if (!tapLocationMarker) {
        tapLocationMarker = new platform::MapMarker(coordinate, this);
        tapLocationMarker->setMap(mapView);
        tapped = 1;
    } else {
        tapLocationMarker->setPosition(coordinate);
    }
    reverseGeocode(coordinate, Variant::DeviceOrLongPress);
}

void LocationPicker::reverseGeocode(const Coordinate &coordinate, Variant variant, const QString &placeName)
{
    // Only the answer for the latest point counts: a slow answer for an earlier one must not
    // overwrite it.
    const quint64 generation = ++geocodeGeneration_;
    geocoder_->reverseGeocode(coordinate, this,
        [this, generation, variant, placeName](
            const QList<platform::GeocodedAddress> &results, const QString &error) {
            // Example: point A takes generation 1 and point B takes 2; if A's answer arrives after
            // B was asked for, 1 ≠ 2 and it is dropped.
            if (generation != geocodeGeneration_)
                return;
            // An error is only logged. `answer` still runs, and with no results it leaves the card
            // as it was.
            if (!error.isEmpty())
                qCDebug(lcSheet) << "reverse geocoding:" << error;
            answer(results, variant, placeName);
        });
}

void LocationPicker::answer(
    const QList<platform::GeocodedAddress> &results, Variant variant, const QString &placeName)
{
    // With no results the previous text, fields and `found_` are all kept.
    if (results.isEmpty())
        return;
    const platform::GeocodedAddress &first = results.first();
    Direccion->setText(first.lines.join(QLatin1Char('\n')));
    // Turns the hint's grey into the text colour once a real address is shown.
    Direccion->setStyleSheet(QStringLiteral("color: #1C2533;"));
    estado = first.administrativeArea;
    ciudad = first.locality;
    direccion = mapStreetText(first.thoroughfare, first.subThoroughfare, first.subLocality);
    // A long press or device fix clears the company but keeps the title, which may still show an
    // earlier place name. My-location also resets the title. A tapped place sets both title and
    // company to its name, with line breaks flattened to spaces.
    switch (variant) {
    case Variant::DeviceOrLongPress:
        empresaname.clear();
        break;
    case Variant::MyLocation:
        empresaname.clear();
        Titulo->setText(QStringLiteral("Dirección"));
        break;
    case Variant::TappedPlace: {
        QString name = placeName;
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Titulo->setText(name);
        empresaname = name;
        break;
    }
    }
    // The address text may wrap to more lines, changing the card's height, so the card and map are
    // laid out again.
    placeViews();
    // Any one part is enough: a result with only a city enables Save.
    found_ = !(estado.isEmpty() && ciudad.isEmpty() && direccion.isEmpty());
    SaveButton->setEnabled(found_);
}

void LocationPicker::Save()
{
    // Also guards direct calls, since the button alone is not the only way in.
    if (!found_)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // `MapSelect` is set true on every save, whether or not any part is written.
    defaults.setValue(InProgressSheet::MapSelect, true);
    // Only the parts the place gave: an empty part would wipe what the technician typed.
    const std::pair<QString, QString> parts[] = { { InProgressSheet::Direccion, direccion },
        { InProgressSheet::Ciudad, ciudad }, { InProgressSheet::Estado, estado } };
    for (const auto &[key, value] : parts)
        if (!value.isEmpty())
            defaults.setValue(key, value);
    // The company is only written when the last answer came from a tapped place.
    if (!empresaname.isEmpty())
        defaults.setValue(InProgressSheet::Empresa, empresaname);
    dismiss(true);
}

void LocationPicker::Close()
{
    dismiss(true);
}

void LocationPicker::keyPressEvent(QKeyEvent *event)
{
    // Escape acts like "Cerrar": it closes without writing anything.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    ViewController::keyPressEvent(event);
}
