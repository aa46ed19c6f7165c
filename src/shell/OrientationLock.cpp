/*
 * Sets and clears the orientation mask held by the application delegate, and rotates the device to
 * match when a lock is set.
 */
#include "shell/OrientationLock.h"

#include "platform/app/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "shell/AppDelegate.h"

namespace {

AppDelegate *appDelegate()
{
    // Null when the delegate is some other class; the mask is then left alone, but the rotation
    // below still happens.
    return dynamic_cast<AppDelegate *>(platform::Application::shared().delegate());
}

} // namespace

void lockScreenOrientation(unsigned mask, int orientation)
{
    if (AppDelegate *delegate = appDelegate())
        delegate->orientationLock = mask;
    platform::Device::current().setValue(QStringLiteral("orientation"), orientation);
    // Asks the screens to rotate again now, so the new mask and device orientation take effect at
    // once.
    platform::ViewController::attemptRotationToDeviceOrientation();
}

void releaseScreenOrientation()
{
    // Releasing only widens the mask back to all four orientations; it turns the device nowhere.
    if (AppDelegate *delegate = appDelegate())
        delegate->orientationLock = platform::OrientationMask::All;
}
