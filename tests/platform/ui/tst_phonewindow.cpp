/*
 * Checks PhoneWindow as the application's main window. It covers how the interface orientation and
 * window size follow the simulated Device within the mask an ApplicationDelegate returns, the
 * status bar's rotate and airplane controls and clock, root screen replacement, the launch screen
 * and keyboard focus. init installs MaskDelegate on the shared Application, resets the mask and
 * the device to portrait, then shows a new window. cleanup deletes the window, detaches the
 * delegate and turns airplane mode off, because Application, Device and Connectivity persist
 * across tests.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/StatusBar.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace {

// Reports a successful launch and answers the orientation query with whatever mask the test set.
// It records the asking window so tests can check that the window consults the delegate.
class MaskDelegate : public ApplicationDelegate
{
public:
    bool didFinishLaunching(Application &, const QVariantMap &) override { return true; }
    unsigned supportedInterfaceOrientationsForWindow(Application &, PhoneWindow *w) override
    {
        asked = w;
        return mask;
    }
    unsigned mask = OrientationMask::All;
    PhoneWindow *asked = nullptr;
};

} // namespace

class TestPhoneWindow : public QObject
{
    Q_OBJECT

private:
    // Held as a member so it outlives every window that may query it; cleanup detaches it before
    // the next init.
    MaskDelegate delegate;
    PhoneWindow *window = nullptr;

private Q_SLOTS:
    void init()
    {
        Application::shared().setDelegate(&delegate);
        delegate.mask = OrientationMask::All;
        Device::current().setOrientation(DeviceOrientation::Portrait);
        window = new PhoneWindow;
        window->show();
    }

    void cleanup()
    {
        delete window;
        Application::shared().setDelegate(nullptr);
        Connectivity::instance().setAirplaneMode(false);
    }

    void startsPortraitAsTheMainWindow()
    {
        QCOMPARE(Application::shared().window(), window);
        // Portrait size is 390 by 844; landscape swaps the two.
        QCOMPARE(window->size(), QSize(390, 844));
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
    }

    void rotationFollowsTheDeviceWithinTheMask_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("device");
        QTest::addColumn<InterfaceOrientation>("expected");
        QTest::addColumn<QSize>("size");
        const QSize portrait(390, 844), landscape(844, 390);
        // Each row pairs a raw mask and a raw device orientation value with the orientation and
        // size its name describes. The interface mirrors the device: a device turned top to the
        // left gives LandscapeRight.
        QTest::newRow("all, top to the left")
            << 30u << 3 << InterfaceOrientation::LandscapeRight << landscape;
        QTest::newRow("all, top to the right")
            << 30u << 4 << InterfaceOrientation::LandscapeLeft << landscape;
        QTest::newRow("all, upside down") << 30u << 2 << InterfaceOrientation::PortraitUpsideDown << portrait;
        QTest::newRow("portrait only, device in landscape")
            << 2u << 3 << InterfaceOrientation::Portrait << portrait;
        // When the mask allows only landscape right, the window takes it whatever the device
        // reports, portrait included.
        QTest::newRow("landscape right, device in portrait")
            << 8u << 1 << InterfaceOrientation::LandscapeRight << landscape;
        QTest::newRow("landscape right, device top to the left")
            << 8u << 3 << InterfaceOrientation::LandscapeRight << landscape;
        QTest::newRow("landscape right, device top to the right")
            << 8u << 4 << InterfaceOrientation::LandscapeRight << landscape;
    }

    void rotationFollowsTheDeviceWithinTheMask()
    {
        QFETCH(unsigned, mask);
        QFETCH(int, device);
        QFETCH(InterfaceOrientation, expected);
        QFETCH(QSize, size);
        delegate.mask = mask;
        Device::current().setValue("orientation", device);
        // Re-evaluation queries the delegate for this window, which is why asked must equal
        // window.
        ViewController::attemptRotationToDeviceOrientation();
        QCOMPARE(delegate.asked, window);
        QCOMPARE(window->interfaceOrientation(), expected);
        QCOMPARE(window->size(), size);
    }

    void turningTheDeviceReevaluates()
    {
        // Only real changes emit. A LandscapeLeft device gives LandscapeRight (one), the
        // portrait-only mask then forces Portrait (two), and the last turn keeps Portrait and
        // emits nothing.
        QSignalSpy turned(window, &PhoneWindow::interfaceOrientationChanged);
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        delegate.mask = OrientationMask::Portrait;
        Device::current().setOrientation(DeviceOrientation::LandscapeRight);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
        QCOMPARE(turned.count(), 2);
    }

    void anEmptyMaskChangesNothing()
    {
        // An empty mask leaves the window in its current orientation rather than forbidding every
        // orientation.
        delegate.mask = 0;
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::Portrait);
    }

    void refusedDeviceValuesChangeNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // An out-of-range number, a non-numeric string and an unknown key are each refused.
        // setValue returns false and the device stays in portrait.
        QTest::newRow("out of range") << "orientation" << QVariant(7);
        QTest::newRow("not a number") << "orientation" << QVariant("landscape");
        QTest::newRow("unknown key") << "brightness" << QVariant(3);
    }

    void refusedDeviceValuesChangeNothing()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVERIFY(!Device::current().setValue(key, value));
        QCOMPARE(Device::current().orientation(), DeviceOrientation::Portrait);
    }

    void rotateButtonAndShortcutTurnTheDeviceByHand()
    {
        QToolButton *rotate = window->statusBar()->rotateButton();
        QCOMPARE(rotate->accessibleName(), QString("Girar dispositivo"));
        // One click turns the device from portrait to LandscapeLeft; Ctrl+R turns it once more, to
        // PortraitUpsideDown.
        QTest::mouseClick(rotate, Qt::LeftButton);
        QCOMPARE(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
        QCOMPARE(window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        QCOMPARE(window->size(), QSize(844, 390));
        // The shortcut is only checked after the window is active, hence the activation and wait.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Device::current().orientation(), DeviceOrientation::PortraitUpsideDown);
        QCOMPARE(window->size(), QSize(390, 844));
    }

    void airplaneSwitchFollowsConnectivityBothWays()
    {
        QToolButton *airplane = window->statusBar()->airplaneButton();
        QCOMPARE(airplane->accessibleName(), QString("Modo avión"));
        QVERIFY(!airplane->isChecked());
        QTest::mouseClick(airplane, Qt::LeftButton);
        QVERIFY(Connectivity::instance().airplaneMode());
        // Setting the mode through Connectivity unchecks the button, so the button follows the
        // model, not only its own clicks.
        Connectivity::instance().setAirplaneMode(false);
        QVERIFY(!airplane->isChecked());
        // A screen reader's toggle is the same switch.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(airplane);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->text(QAccessible::Name), QString("Modo avión"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(Connectivity::instance().airplaneMode());
        QVERIFY(iface->state().checked);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!Connectivity::instance().airplaneMode());
    }

    void statusBarShowsTheClocksTime()
    {
        // The clock reads 9:05 here. advance takes milliseconds, so 60 * 1000 moves the display
        // one minute.
        QCOMPARE(window->statusBar()->timeText(), QString("9:05"));
        Clock::advance(60 * 1000);
        QTRY_COMPARE(window->statusBar()->timeText(), QString("9:06"));
    }

    void rootScreenAppearsWithTheWindowAndLeavesWhenReplaced()
    {
        QStringList log;
        auto *first = new LoggingScreen("First", &log);
        window->setRootViewController(first);
        QTRY_COMPARE(log, (QStringList { "First.didLoad", "First.willAppear", "First.didAppear" }));
        // The root screen fills the content area, not the whole window.
        QCOMPARE(first->geometry(), window->contentArea()->rect());
        log.clear();
        QPointer<LoggingScreen> gone = first;
        window->setRootViewController(new LoggingScreen("Second", &log));
        // On replacement the old screen fully disappears before the new one loads, unlike the
        // interleaved order of a navigation push, and the old screen is then deleted.
        QTRY_COMPARE(log,
            (QStringList { "First.willDisappear", "First.didDisappear", "Second.didLoad", "Second.willAppear",
                "Second.didAppear" }));
        QTRY_VERIFY(!gone);
    }

    // A window opening on its launch screen: that picture is its first frame and the status bar
    // waits with it; the first screen takes its place, and only the first screen's frame counts as
    // the window's first.
    void theLaunchScreenComesFirstAndLeavesWithTheFirstScreen()
    {
        PhoneWindow phone;
        QPointer<QWidget> launch = new QWidget;
        launch->setAutoFillBackground(true);
        // The launch screen is given before show, so it is what the window first paints.
        phone.showLaunchScreen(launch);
        QSignalSpy launchPainted(&phone, &PhoneWindow::launchScreenPainted);
        QSignalSpy firstFrame(&phone, &PhoneWindow::firstFramePainted);
        phone.show();
        // launchScreenPainted fires once. While only the launch screen shows, the status bar stays
        // hidden and firstFramePainted does not fire.
        QTRY_COMPARE(launchPainted.count(), 1);
        QCOMPARE(launch->geometry(), phone.rect());
        QVERIFY(!phone.statusBar()->isVisible());
        QCOMPARE(firstFrame.count(), 0);
        QVERIFY(!phone.hasPaintedFirstFrame());

        QStringList log;
        phone.setRootViewController(new LoggingScreen("First", &log));
        // Setting the root deletes the launch widget during the call, so this is checked without
        // waiting.
        QVERIFY(!launch);
        QVERIFY(!phone.isShowingLaunchScreen());
        QTRY_COMPARE(log, (QStringList { "First.didLoad", "First.willAppear", "First.didAppear" }));
        QTRY_COMPARE(firstFrame.count(), 1);
        QVERIFY(phone.hasPaintedFirstFrame());
        QCOMPARE(launchPainted.count(), 1);
        // The bar shows whole once the screen is there.
        QVERIFY(phone.statusBar()->isVisible());
        QTRY_VERIFY(phone.statusBar()->airplaneButton()->isVisible());
        // The time is shown as H:mm, with the hour written without a leading zero.
        QCOMPARE(phone.statusBar()->timeText(), Clock::now().toString(QStringLiteral("H:mm")));

        // A window that already shows its screen takes no launch screen.
        QPointer<QWidget> late = new QWidget;
        // A launch screen offered once a root is in place is deleted at once instead of shown.
        phone.showLaunchScreen(late);
        QVERIFY(!late);
        QVERIFY(!phone.isShowingLaunchScreen());
    }

    // The keyboard never moves to a field on its own: when the field being edited goes (hidden,
    // disabled, its screen covered) or the window comes back to the front, what is typed next lands
    // in no field until the person picks one. Tab still moves on, as the person asks.
    void theKeyboardNeverMovesToAFieldOnItsOwn_data()
    {
        // road names the way the edited field is lost; landsIn names the field that should get the
        // typed text, empty for none.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("landsIn");
        QTest::newRow("the field is hidden") << "hide" << QString();
        QTest::newRow("the field is disabled") << "disable" << QString();
        QTest::newRow("its screen is covered by another") << "cover" << QString();
        QTest::newRow("the window comes back to the front") << "reactivate" << QString();
        QTest::newRow("Tab moves on") << "tab"
                                      << "second";
    }
    void theKeyboardNeverMovesToAFieldOnItsOwn()
    {
        QFETCH(QString, road);
        QFETCH(QString, landsIn);
        auto *root = new ViewController;
        auto *column = new QVBoxLayout(root);
        QList<QLineEdit *> fields;
        for (const char *name : { "first", "second", "third" }) {
            fields << new QLineEdit(root);
            fields.last()->setObjectName(QLatin1String(name));
            column->addWidget(fields.last());
        }
        window->setRootViewController(root);
        // The click into the first field needs the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(fields.first(), Qt::LeftButton);
        QTRY_VERIFY(fields.first()->hasFocus());

        QWidget other;
        if (road == QLatin1String("hide")) {
            fields.first()->hide();
        } else if (road == QLatin1String("disable")) {
            fields.first()->setEnabled(false);
        } else if (road == QLatin1String("cover")) {
            // Presenting and dismissing takes the root through Disappeared and back to Appeared.
            root->present(new ViewController, false);
            QTRY_COMPARE(root->appearanceState(), ViewController::AppearanceState::Disappeared);
            root->dismiss(false);
            QTRY_COMPARE(root->appearanceState(), ViewController::AppearanceState::Appeared);
        } else if (road == QLatin1String("reactivate")) {
            // Focus is dropped by hand before the window is deactivated and reactivated.
            fields.first()->clearFocus();
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else {
            // Tab from the first field moves to the second, the only road where the text is
            // expected to land.
            nuvtest::pressAtFocus(window, Qt::Key_Tab);
        }
        // Types at whatever holds focus; each field must stay empty unless its name matches
        // landsIn.
        nuvtest::typeAtFocus(window, QStringLiteral("xyz"));
        for (QLineEdit *field : fields)
            QCOMPARE(field->text(), field->objectName() == landsIn ? QStringLiteral("xyz") : QString());
    }

    void rootScreenFollowsTheWindowsSize()
    {
        auto *root = new ViewController;
        window->setRootViewController(root);
        // Turning the device resizes the window to landscape, and the root follows to the full
        // width of 844.
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        QTRY_COMPARE(root->size(), window->contentArea()->size());
        QCOMPARE(root->width(), 844);
    }
};

NUV_TEST_MAIN(TestPhoneWindow)
#include "tst_phonewindow.moc"
