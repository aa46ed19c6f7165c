/*
 * Tests the orientation contract, played on a phone window. lockScreenOrientation stores its first
 * argument as AppDelegate's orientationLock and forces the device orientation;
 * releaseScreenOrientation sets the lock back to 30. The window answers to the device only within
 * the set of orientations that the current application delegate allows. In the traced cases, (2,1)
 * leaves lock 2 with the device Portrait, and (8,3) leaves lock 8 with the device LandscapeLeft
 * and the interface LandscapeRight. Each test gets a new delegate and window from init; cleanup
 * unsets the delegate before deleting it.
 */
#include "NuvTest.h"

#include "platform/app/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhoneWindow.h"
#include "shell/AppDelegate.h"
#include "shell/OrientationLock.h"

using namespace platform;

namespace {

// A delegate of another kind: its answer is its own.
class OtherDelegate : public ApplicationDelegate
{
public:
    // A different delegate, whose allowed set is just its mask field and ignores every orientation
    // lock.
    bool didFinishLaunching(Application &, const QVariantMap &) override { return true; }
    unsigned supportedInterfaceOrientationsForWindow(Application &, PhoneWindow *) override { return mask; }
    unsigned mask = OrientationMask::All;
};

} // namespace

// The screens' orientation contract, played on a phone window with the application's delegate.
class TestOrientationLock : public QObject
{
    Q_OBJECT

private:
    AppDelegate *delegate = nullptr;
    PhoneWindow *window = nullptr;

    void turnDevice(DeviceOrientation o) { Device::current().setOrientation(o); }

private Q_SLOTS:
    void init()
    {
        delegate = new AppDelegate;
        Application::shared().setDelegate(delegate);
        // Each test starts with the device in portrait, so the first interface orientation is
        // known.
        Device::current().setOrientation(DeviceOrientation::Portrait);
        window = new PhoneWindow;
        delegate->setWindow(window);
        window->show();
    }

    void cleanup()
    {
        delete window;
        // The delegate is unset before it is deleted, so Application never keeps a pointer to a
        // deleted delegate.
        Application::shared().setDelegate(nullptr);
        delete delegate;
    }

    void startsWithAllFourAllowed()
    {
        QCOMPARE(delegate->orientationLock, 30u);
        QCOMPARE(delegate->window.data(), window);
        QCOMPARE(Application::shared().supportedInterfaceOrientations(window), 30u);
        // The answer does not depend on the window: a null window gets the same 30.
        QCOMPARE(delegate->supportedInterfaceOrientationsForWindow(Application::shared(), nullptr), 30u);
    }

    void portraitScreenShownInLandscapeTurnsAndStaysPortrait()
    {
        turnDevice(DeviceOrientation::LandscapeLeft);
        // The device held LandscapeLeft gives the interface LandscapeRight; the two names are
        // mirrored.
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);

        lockScreenOrientation(2, 1);
        QCOMPARE(delegate->orientationLock, 2u);
        QCOMPARE(Device::current().orientation(), DeviceOrientation::Portrait);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
        // In portrait the window is 390 by 844; in landscape the sides swap to 844 by 390.
        QCOMPARE(window->size(), QSize(390, 844));

        for (auto o : { DeviceOrientation::LandscapeLeft, DeviceOrientation::LandscapeRight,
                 DeviceOrientation::PortraitUpsideDown }) {
            turnDevice(o);
            // With the lock at 2, no turn of the device moves the interface off portrait.
            QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
        }
    }

    void signatureScreenShowsLandscapeRightFromPortrait()
    {
        lockScreenOrientation(2, 1);
        lockScreenOrientation(8, 3);
        QCOMPARE(delegate->orientationLock, 8u);
        QCOMPARE(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        QCOMPARE(window->size(), QSize(844, 390));
        turnDevice(DeviceOrientation::Portrait);
        // While locked to 8, turning the device to portrait leaves the interface at
        // LandscapeRight.
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);

        // Back to a portrait screen: it releases, then the next one locks portrait again.
        releaseScreenOrientation();
        lockScreenOrientation(2, 1);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
    }

    void releaseAllowsAllButDoesNotRotate()
    {
        lockScreenOrientation(2, 1);
        turnDevice(DeviceOrientation::LandscapeLeft); // held sideways, interface stays portrait
        releaseScreenOrientation();
        QCOMPARE(delegate->orientationLock, 30u);
        // A release widens the allowed set, but the interface only moves on the device's next
        // turn.
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
        // It moves once the device turns again.
        turnDevice(DeviceOrientation::LandscapeRight);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    }

    void withAnotherDelegateTheDeviceIsStillForced()
    {
        OtherDelegate other;
        other.mask = OrientationMask::All;
        Application::shared().setDelegate(&other);
        turnDevice(DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);

        lockScreenOrientation(8, 1);
        // The lock is only written to the application's delegate; here that is OtherDelegate, so
        // the AppDelegate keeps 30.
        QCOMPARE(delegate->orientationLock, 30u); // not the application's delegate: untouched
        QCOMPARE(Device::current().orientation(), DeviceOrientation::Portrait);
        // The allowed set stays the delegate's own (all four), so the interface follows the device.
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);

        other.mask = OrientationMask::LandscapeRight;
        lockScreenOrientation(2, 1);
        // The device is forced to portrait, but the allowed set is only LandscapeRight, so the
        // interface shows LandscapeRight.
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        releaseScreenOrientation(); // writes nothing anywhere
        QCOMPARE(other.mask, unsigned(OrientationMask::LandscapeRight));
        QCOMPARE(delegate->orientationLock, 30u);
        // The AppDelegate is put back so cleanup unsets and deletes the same one.
        Application::shared().setDelegate(delegate);
    }

    void lifeCycleCallbacksChangeNothing()
    {
        lockScreenOrientation(2, 1);
        auto &app = Application::shared();
        delegate->applicationWillResignActive(app);
        delegate->applicationDidEnterBackground(app);
        delegate->applicationWillEnterForeground(app);
        delegate->applicationDidBecomeActive(app);
        delegate->applicationWillTerminate(app);
        // None of the life-cycle callbacks reset the lock or the window.
        QCOMPARE(delegate->orientationLock, 2u);
        QCOMPARE(delegate->window.data(), window);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
    }
};

NUV_TEST_MAIN(TestOrientationLock)
#include "tst_orientationlock.moc"
