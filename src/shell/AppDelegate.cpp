#include "shell/AppDelegate.h"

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
    // HOSTED SERVICES LAUNCH STEPS GO HERE (cloud client, database persistence, map and places key).
}
