#include "NuvTest.h"

#include "platform/app/Device.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/MapServices.h"
#include "platform/cloud/PlacesClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/MainStoryboard.h"

#include <QAbstractButton>
#include <QSignalSpy>

using namespace platform;

// Launch as the application object does it: the main storyboard's first screen in the window,
// then the delegate's launch.
class TestAppDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstScreenIsTheSideMenuWithHomeInFront()
    {
        Storyboard board;
        registerShellScreens(board);
        AppDelegate delegate;
        Application::shared().setDelegate(&delegate);
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        PhoneWindow window;
        delegate.setWindow(&window);

        auto *reveal = qobject_cast<RevealController *>(board.instantiateInitialViewController());
        QVERIFY(reveal);
        window.setRootViewController(reveal);
        QVERIFY(delegate.didFinishLaunching(Application::shared(), {}));
        QCOMPARE(delegate.orientationLock, 30u);
        // The launch configured the hosted services and handed both services the one key.
        QVERIFY(cloud::CloudApp::isConfigured());
        QVERIFY(!cloud::MapServices::apiKey().isEmpty());
        QCOMPARE(cloud::PlacesClient::apiKey(), cloud::MapServices::apiKey());
        QCOMPARE(cloud::PlacesClient::apiKey(), cloud::CloudApp::config().mapsApiKey);

        auto *front = qobject_cast<NavigationController *>(reveal->frontViewController());
        auto *rear = qobject_cast<NavigationController *>(reveal->rearViewController());
        QVERIFY(front && rear);
        QCOMPARE(front->viewControllers().size(), 1);
        QCOMPARE(rear->viewControllers().size(), 1);
        ViewController *home = front->topViewController();
        QVERIFY(!home->isViewLoaded()); // nothing of a screen loads before launch has finished

        window.show();
        QTRY_COMPARE(home->appearanceState(), ViewController::AppearanceState::Appeared);
        // The home screen locks portrait when shown, whatever way the device was held.
        QCOMPARE(delegate.orientationLock, 2u);
        QCOMPARE(window.interfaceOrientation(), InterfaceOrientation::Portrait);
        QCOMPARE(home->revealViewController(), reveal);

        // Its menu button opens the menu.
        auto *menuButton = home->findChild<QAbstractButton *>("menuButton");
        QVERIFY(menuButton);
        QSignalSpy moved(reveal, &RevealController::frontViewPositionChanged);
        QTest::mouseClick(menuButton, Qt::LeftButton);
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
        QCOMPARE(reveal->rearViewRevealWidth(), 275.0);

        Application::shared().setDelegate(nullptr);
    }
};

NUV_TEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
