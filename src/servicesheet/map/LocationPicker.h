#pragma once

#include "platform/device/Geocoder.h"
#include "platform/device/LocationManager.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class MapMarker;
class MapTileSource;
class MapView;
class StyledButton;
} // namespace platform

// The full-screen map from which the technician takes the client's address: the device's own
// position, a long-pressed point or a tapped named place is turned into an address by reverse
// geocoding, and Save() hands that address to the sheet in progress (with "MapSelect") for the form
// to take over. Closing by "Cerrar" writes nothing.
class LocationPicker : public platform::ViewController
{
    Q_OBJECT
public:
    enum class Variant { DeviceOrLongPress, MyLocation, TappedPlace };

    explicit LocationPicker(QWidget *parent = nullptr);
    ~LocationPicker() override;

    // Outlets.
    QLabel *Titulo = nullptr;
    QLabel *Direccion = nullptr;
    QWidget *infoView = nullptr;
    platform::MapView *mapView = nullptr;
    platform::StyledButton *SaveButton = nullptr;

    // State, readable by tests.
    platform::LocationManager *locationManager = nullptr;
    QPointer<platform::MapMarker> currentLocationMarker;
    QPointer<platform::MapMarker> tapLocationMarker;
    int tapped = 0;
    int initialloc = 0;
    QString empresaname;
    QString ciudad;
    QString estado;
    QString direccion;
    // An address has been found: until then Save() is refused, so nothing typed is overwritten.
    bool addressFound() const { return found_; }
    QString markerImageName() const { return markerImage_; }

    // Actions.
    void Save();
    void Close();
    void Cerrar() { Close(); }

    // Map and location events (public so that they read as what they are).
    void didUpdateLocations(const QList<platform::Location> &locations);
    void didChangeAuthorization(platform::LocationManager::AuthorizationStatus status);
    bool didTapMyLocationButton();
    void didTapPOI(const QString &placeId, const QString &name, const platform::Coordinate &coordinate);
    void didLongPressAtCoordinate(const platform::Coordinate &coordinate);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void placeViews();
    void setUpStyleAndCamera();
    void setUpLocationManager();
    void placeDeviceMarker();
    void reverseGeocode(
        const platform::Coordinate &coordinate, Variant variant, const QString &placeName = {});
    void answer(const QList<platform::GeocodedAddress> &results, Variant variant, const QString &placeName);

    std::unique_ptr<platform::Geocoder> geocoder_;
    platform::MapTileSource *tiles_ = nullptr;
    quint64 geocodeGeneration_ = 0;
    bool found_ = false;
    QString markerImage_;
};
