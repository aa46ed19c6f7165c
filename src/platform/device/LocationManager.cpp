/*
 * Keeps one process-wide State (source mode, services switch, authorization, simulated position,
 * live managers), which every manager reads and the static seams change. Each manager has two
 * wants, updating and significant changes, that share one source: it starts when the first is
 * switched on and stops when both are off. A start either runs the system positioning source,
 * guarded by a first-fix timer, or queues one simulated delivery. System fixes, simulated moves
 * and fallbacks after a source error all end in deliver(), which applies the distance filter. Each
 * queued step checks the flags again, because they may change before it runs.
 */
#include "platform/device/LocationManager.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QSet>

namespace platform {

namespace {

// Centre of Guadalajara, where the simulated device stands unless told otherwise.
constexpr Coordinate defaultSimulated { 20.676667, -103.3475 };

// Exactly two comma-separated parts are needed; any other count falls back without a warning. For
// example " 20.5, -103 " trims to {20.5, -103}, while "91,0" parses but fails isValid(), so it
// warns and uses the default.
Coordinate simulatedFromEnvironment()
{
    const QStringList parts = qEnvironmentVariable("NUVAPP_SIMULATED_LOCATION").split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool okLat = false;
        bool okLon = false;
        const Coordinate c { parts[0].trimmed().toDouble(&okLat), parts[1].trimmed().toDouble(&okLon) };
        if (okLat && okLon && c.isValid())
            return c;
        qCWarning(lcDevice) << "NUVAPP_SIMULATED_LOCATION is not \"lat,lon\"; using the default place";
    }
    return defaultSimulated;
}

struct State
{
    LocationManager::SourceMode mode = LocationManager::SourceMode::Automatic;
    bool enabled = true;
    LocationManager::AuthorizationStatus authorization
        = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
    // Built on the first call to state(), so the environment variable is read only once per
    // process.
    Location simulated { simulatedFromEnvironment(), -1 };
    QSet<LocationManager *> managers;
};

// A function-local static, constructed on first use and shared by every manager and every static
// seam.
State &state()
{
    static State s;
    return s;
}

// Both the services switch and a granted status are needed; NotDetermined, Denied and Restricted
// all count as not authorized.
bool authorized()
{
    const auto status = state().authorization;
    return state().enabled
        && (status == LocationManager::AuthorizationStatus::AuthorizedWhenInUse
            || status == LocationManager::AuthorizationStatus::AuthorizedAlways);
}

void notifyAuthorization()
{
    for (LocationManager *manager : std::as_const(state().managers)) {
        // The status is captured now, so each manager hears the value set by this change even if a
        // later change comes first.
        MainQueue::async(manager,
            [manager, status = state().authorization] { Q_EMIT manager->didChangeAuthorization(status); });
    }
}

} // namespace

LocationManager::LocationManager(QObject *parent)
    : QObject(parent)
{
    // Registering the types lets them travel in queued signals and in QVariant.
    qRegisterMetaType<platform::Location>();
    qRegisterMetaType<QList<platform::Location>>();
    state().managers.insert(this);
}

LocationManager::~LocationManager()
{
    state().managers.remove(this);
}

bool LocationManager::locationServicesEnabled()
{
    return state().enabled;
}

LocationManager::AuthorizationStatus LocationManager::authorizationStatus()
{
    return state().authorization;
}

void LocationManager::setSourceMode(SourceMode mode)
{
    state().mode = mode;
}

void LocationManager::setLocationServicesEnabled(bool enabled)
{
    // Running sources are not stopped here; the switch takes effect through authorized() at the
    // next fix or delivery, and through the next startSource().
    state().enabled = enabled;
}

void LocationManager::setSimulatedAuthorization(AuthorizationStatus status)
{
    // Setting the same status again sends no notification.
    if (state().authorization == status)
        return;
    state().authorization = status;
    notifyAuthorization();
}

void LocationManager::simulateLocation(const Coordinate &coordinate, double course)
{
    // The position is stored even when no manager is updating. Managers reading the system source
    // have simulated_ false, so they ignore it.
    state().simulated = Location { coordinate, course };
    for (LocationManager *manager : std::as_const(state().managers)) {
        if (manager->isUpdating() && manager->simulated_)
            MainQueue::async(manager, [manager] {
                if (manager->isUpdating() && manager->simulated_ && authorized())
                    manager->deliver(state().simulated);
            });
    }
}

Coordinate LocationManager::simulatedLocation()
{
    return state().simulated.coordinate;
}

void LocationManager::requestWhenInUseAuthorization()
{
    // The question is asked once; an answer already given stands until the person changes it.
    if (state().authorization != AuthorizationStatus::NotDetermined)
        return;
    state().authorization = AuthorizationStatus::AuthorizedWhenInUse;
    notifyAuthorization();
    // Managers that were already asked to update start hearing positions now.
    simulateLocation(state().simulated.coordinate, state().simulated.course);
}

void LocationManager::startUpdatingLocation()
{
    // Only the change from idle to updating starts the source. After
    // startMonitoringSignificantLocationChanges(), a later startUpdatingLocation() finds
    // wasUpdating true and starts nothing more.
    const bool wasUpdating = isUpdating();
    updating_ = true;
    if (!wasUpdating)
        startSource();
}

void LocationManager::stopUpdatingLocation()
{
    updating_ = false;
    // The source stops only once neither want remains.
    if (!isUpdating())
        stopSource();
}

void LocationManager::startMonitoringSignificantLocationChanges()
{
    const bool wasUpdating = isUpdating();
    significant_ = true;
    if (!wasUpdating)
        startSource();
}

void LocationManager::stopMonitoringSignificantLocationChanges()
{
    significant_ = false;
    if (!isUpdating())
        stopSource();
}

void LocationManager::startSource()
{
    // A refusal is reported later and both flags stay set. NotDetermined is let through; its
    // positions are held back by authorized() until a request grants it.
    if (!state().enabled || state().authorization == AuthorizationStatus::Denied
        || state().authorization == AuthorizationStatus::Restricted) {
        MainQueue::async(this, [this] { Q_EMIT didFailWithError(tr("Acceso a la ubicación denegado")); });
        return;
    }
    simulated_ = true;
    // A system source is created at most once per manager. After systemFailed_ is set, every later
    // start uses the simulated device.
    if (state().mode == SourceMode::Automatic && !system_ && !systemFailed_)
        system_ = QGeoPositionInfoSource::createDefaultSource(this);
    if (system_) {
        simulated_ = false;
        // UniqueConnection keeps a restart of the same source from connecting the slots twice.
        connect(system_, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::onSystemPosition,
            Qt::UniqueConnection);
        connect(system_, &QGeoPositionInfoSource::errorOccurred, this, &LocationManager::onSystemError,
            Qt::UniqueConnection);
        system_->startUpdates();
        // Some sources never answer at all (a location service that is installed but not running):
        // without a first fix in time, the manager gives up on the source like on an error.
        const quint64 generation = ++startGeneration_;
        MainQueue::after(firstFixTimeoutMs, this, [this, generation] {
            if (generation == startGeneration_ && system_ && !systemFixed_ && isUpdating())
                onSystemError();
        });
        return;
    }
    // The simulated device sends its position once per start; it sends again only through
    // simulateLocation().
    MainQueue::async(this, [this] {
        if (isUpdating() && simulated_ && authorized())
            deliver(state().simulated);
    });
}

void LocationManager::stopSource()
{
    // The source is kept for a restart. The simulated device has nothing to stop.
    if (system_)
        system_->stopUpdates();
}

void LocationManager::deliver(const Location &location)
{
    // Small moves below the filter are not news; the first fix always is.
    if (location_ && distanceFilter_ > 0
        && location_->coordinate.distanceTo(location.coordinate) < distanceFilter_)
        return;
    // location_ changes only when a position is reported, so the filter measures from the last
    // reported place. With a filter of 50 m, three fixes 30 m apart each drop the second and
    // report the third.
    location_ = location;
    Q_EMIT didUpdateLocations({ location });
}

void LocationManager::onSystemPosition(const QGeoPositionInfo &info)
{
    // Fixes that arrive while not updating, while unauthorized, or with an invalid coordinate are
    // dropped before systemFixed_ is set.
    if (!isUpdating() || !authorized() || !info.coordinate().isValid())
        return;
    systemFixed_ = true;
    const double course
        = info.hasAttribute(QGeoPositionInfo::Direction) ? info.attribute(QGeoPositionInfo::Direction) : -1;
    deliver(Location { { info.coordinate().latitude(), info.coordinate().longitude() }, course });
}

void LocationManager::onSystemError()
{
    // A machine without a working receiver still gets a usable (simulated) position: the error is
    // reported, then the manager carries on with the simulated device.
    const auto error = system_ ? system_->error() : QGeoPositionInfoSource::UnknownSourceError;
    qCWarning(lcDevice) << "positioning source unusable (error" << int(error)
                        << "; 0 means no position in time) - using the simulated location";
    if (system_) {
        system_->disconnect(this);
        // The error can arrive from inside the source's own signal, so deleteLater() is used
        // instead of deleting it in place.
        system_->deleteLater();
        system_ = nullptr;
    }
    // Marks the system source as failed, so startSource() will not create it again for this
    // manager.
    systemFailed_ = true;
    simulated_ = true;
    Q_EMIT didFailWithError(tr("No se pudo obtener la ubicación"));
    if (isUpdating() && authorized())
        MainQueue::async(this, [this] {
            if (isUpdating() && simulated_ && authorized())
                deliver(state().simulated);
        });
}

} // namespace platform
