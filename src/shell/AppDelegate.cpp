#include "shell/AppDelegate.h"

#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/MapServices.h"
#include "platform/cloud/PlacesClient.h"

#include <QCoreApplication>

bool AppDelegate::didFinishLaunching(platform::Application &, const QVariantMap &)
{
    configureHostedServices();
    // Launch reports success whatever the services made of their configuration: their failures
    // are their own and show when they are used.
    return true;
}

unsigned AppDelegate::supportedInterfaceOrientationsForWindow(
    platform::Application &, platform::PhoneWindow *)
{
    return orientationLock;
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
