#include "shell/AppDelegate.h"

#include "common/ShowAlert.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/MapServices.h"
#include "platform/cloud/PlacesClient.h"
#include "technician/PendingRegistration.h"

#include <QCoreApplication>

bool AppDelegate::didFinishLaunching(platform::Application &, const QVariantMap &)
{
    configureHostedServices();
    // The database's files (made on a new device, with a flush to disk for each) open once the
    // first frame is up: the home screen shows first and fills in its data right after.
    using platform::cloud::Database;
    Database::deferOpeningFiles();
    if (window && !window->hasPaintedFirstFrame())
        QObject::connect(
            window, &platform::PhoneWindow::firstFramePainted, window, [this] { openHostedFiles(); });
    else
        openHostedFiles();
    // Launch reports success whatever the services made of their configuration: their failures
    // are their own and show when they are used.
    return true;
}

unsigned AppDelegate::supportedInterfaceOrientationsForWindow(
    platform::Application &, platform::PhoneWindow *)
{
    return orientationLock;
}

void AppDelegate::openHostedFiles()
{
    using platform::cloud::Database;
    Database::openDeferredFiles();
    // Opening the database reads the device's copy; unsent work that cannot be read is said once.
    if (Database::database().takeUnreadableCacheNotice() && window) {
        platform::MainQueue::async(window, [w = window] {
            showAlert(w, QStringLiteral("Hay cambios sin enviar que no se pudieron leer."), QString(),
                QStringLiteral("problem"), { closingAction() });
        });
    }
    // A registration cut short (the connection lost, the application closed) still owes its
    // technician's prefix and record: they are written now, or when the connection comes back.
    PendingRegistration::resumeStored();
}

void AppDelegate::configureHostedServices()
{
    using namespace platform::cloud;
    CloudApp::configure(CloudConfig::load(QCoreApplication::arguments()));
    Database::setPersistenceEnabled(true);
    // One key serves both services; it is a setting of the configuration, never a constant here.
    MapServices::provideApiKey(CloudApp::config().mapsApiKey);
    PlacesClient::provideApiKey(CloudApp::config().mapsApiKey);
}
