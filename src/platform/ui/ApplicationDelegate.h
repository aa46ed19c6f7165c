#pragma once

#include "platform/app/Orientation.h"

#include <QVariantMap>

namespace platform {

class Application;
class PhoneWindow;

// What the application object asks of the application's own delegate. One instance lives for the
// whole process; the application object calls it on the GUI thread only.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    // Called once, after the main window and its first screen exist and before the window shows.
    virtual bool didFinishLaunching(Application &application, const QVariantMap &options) = 0;

    // The interface orientations allowed for window, asked each time the interface may turn.
    virtual unsigned supportedInterfaceOrientationsForWindow(Application &application, PhoneWindow *window)
    {
        Q_UNUSED(application)
        Q_UNUSED(window)
        return OrientationMask::All;
    }

    // The platform hands the delegate its main window before launching finishes.
    virtual void setWindow(PhoneWindow *window) { Q_UNUSED(window) }

    virtual void applicationWillResignActive(Application &) { }
    virtual void applicationDidEnterBackground(Application &) { }
    virtual void applicationWillEnterForeground(Application &) { }
    virtual void applicationDidBecomeActive(Application &) { }
    virtual void applicationWillTerminate(Application &) { }
};

} // namespace platform
