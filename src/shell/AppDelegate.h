#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/PhoneWindow.h"

#include <QPointer>

// The application's delegate: launches the hosted services and holds the set of interface
// orientations the screens allow (see lockScreenOrientation).
class AppDelegate : public platform::ApplicationDelegate
{
public:
    // The main window, handed over by the application object at launch.
    QPointer<platform::PhoneWindow> window;
    // The interface orientations currently allowed; all four until a screen locks.
    unsigned orientationLock = platform::OrientationMask::All;

    bool didFinishLaunching(platform::Application &application, const QVariantMap &options) override;
    // Answers orientationLock as it is, whatever the window.
    unsigned supportedInterfaceOrientationsForWindow(
        platform::Application &application, platform::PhoneWindow *window) override;
    void setWindow(platform::PhoneWindow *mainWindow) override { window = mainWindow; }

    // Going to the background, coming back and ending save nothing and change nothing.
    void applicationWillResignActive(platform::Application &) override { }
    void applicationDidEnterBackground(platform::Application &) override { }
    void applicationWillEnterForeground(platform::Application &) override { }
    void applicationDidBecomeActive(platform::Application &) override { }
    void applicationWillTerminate(platform::Application &) override { }

private:
    // Launch steps, in this order: configure the hosted cloud client from its configuration,
    // switch the database's on-device persistence on (before any screen takes a reference),
    // hand the map service its key and the places service the same key.
    void configureHostedServices();
    // After the first frame: the database's files, the notice of unsent work they could not give
    // back, and what a registration cut short still owes.
    void openHostedFiles();
};
