#pragma once

#include "platform/device/Coordinate.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace platform {

// The device location. Positions come from the system's positioning source when the machine has
// one, else from a simulated device that stands still at one place (NUVAPP_SIMULATED_LOCATION=
// "lat,lon", by default the centre of Guadalajara); tests move the simulated device with
// simulateLocation(). Every answer reaches the caller later, on the GUI thread, never inside the
// call that asked for it.
class LocationManager : public QObject
{
    Q_OBJECT
public:
    enum class AuthorizationStatus {
        NotDetermined,
        Restricted,
        Denied,
        AuthorizedAlways,
        AuthorizedWhenInUse
    };
    enum class SourceMode { Automatic, Simulated };
    static constexpr double distanceFilterNone = -1;
    // How long the system source may take for its first position before the simulated device
    // takes over.
    static constexpr int firstFixTimeoutMs = 8000;

    explicit LocationManager(QObject *parent = nullptr);
    ~LocationManager() override;

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();

    // Test and desktop seams. Automatic tries the system source first.
    static void setSourceMode(SourceMode mode);
    static void setLocationServicesEnabled(bool enabled);
    // What the person answered; NotDetermined means a request will be granted.
    static void setSimulatedAuthorization(AuthorizationStatus status);
    // Moves the simulated device; every manager that is updating hears of it later.
    static void simulateLocation(const Coordinate &coordinate, double course = -1);
    static Coordinate simulatedLocation();

    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startMonitoringSignificantLocationChanges();
    void stopMonitoringSignificantLocationChanges();
    bool isUpdating() const { return updating_ || significant_; }

    // Metres an update must move before it is reported (distanceFilterNone: every update).
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }
    void setHeadingFilter(double degrees) { headingFilter_ = degrees; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    void setActivityType(int type) { activityType_ = type; }

    // The last position reported, if any.
    std::optional<Location> location() const { return location_; }

Q_SIGNALS:
    void didUpdateLocations(const QList<platform::Location> &locations);
    void didFailWithError(const QString &error);
    void didChangeAuthorization(platform::LocationManager::AuthorizationStatus status);

private:
    void startSource();
    void stopSource();
    void deliver(const Location &location);
    void onSystemPosition(const QGeoPositionInfo &info);
    void onSystemError();

    bool updating_ = false;
    bool significant_ = false;
    bool simulated_ = true;
    bool systemFailed_ = false;
    bool systemFixed_ = false;
    quint64 startGeneration_ = 0;
    double distanceFilter_ = distanceFilterNone;
    double headingFilter_ = 1;
    double desiredAccuracy_ = 0;
    int activityType_ = 0;
    std::optional<Location> location_;
    QGeoPositionInfoSource *system_ = nullptr;
};

} // namespace platform
