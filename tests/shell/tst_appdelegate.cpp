#include "NuvTest.h"

#include "platform/app/Device.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/MapServices.h"
#include "platform/cloud/PlacesClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/MainStoryboard.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace platform;

// Launch as the application object does it: the main storyboard's first screen in the window,
// then the delegate's launch.
// The shell's screens in a phone window with the application delegate, as the launch puts them;
// the delegate is handed back when the stage goes.
struct LaunchStage
{
    Storyboard board;
    AppDelegate delegate;
    PhoneWindow window;

    LaunchStage()
    {
        registerShellScreens(board);
        Application::shared().setDelegate(&delegate);
        delegate.setWindow(&window);
        window.setRootViewController(board.instantiateInitialViewController());
    }
    ~LaunchStage() { Application::shared().setDelegate(nullptr); }
};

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

    // On a new device the first frame comes before the database's files are made (each made with
    // flushes to the disk); the home screen's watch on the version starts right after it.
    void theFirstFrameComesBeforeTheDatabaseFiles()
    {
        cloud::Database::resetForTests();
        cloud::CloudApp::resetForTests();
        nuvtest::freshDataDir(QStringLiteral("firstframe"));
        LaunchStage stage;
        AppDelegate &delegate = stage.delegate;
        PhoneWindow &window = stage.window;
        QVERIFY(delegate.didFinishLaunching(Application::shared(), {}));
        const QStringList files { platform::Paths::dataDir() + QStringLiteral("/cloud-cache.sqlite"),
            platform::Paths::hostedDir() + QStringLiteral("/database.sqlite") };

        struct FirstPaint : QObject
        {
            QStringList files;
            QStringList existing;
            bool painted = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && !painted) {
                    painted = true;
                    for (const QString &f : std::as_const(files))
                        if (QFileInfo::exists(f))
                            existing << f;
                }
                return false;
            }
        } firstPaint;
        firstPaint.files = files;
        window.installEventFilter(&firstPaint);
        window.show();
        QTRY_VERIFY(firstPaint.painted);
        QCOMPARE(firstPaint.existing, QStringList());
        for (const QString &f : files)
            QTRY_VERIFY2(QFileInfo::exists(f), qPrintable(f));
        cloud::Database::resetForTests();
    }

    // Unsent work that cannot be read is said on screen, once, and the file is kept for recovery.
    void unreadableDeviceCopyIsReportedOnce()
    {
        cloud::Database::resetForTests();
        cloud::CloudApp::resetForTests();
        nuvtest::freshDataDir(QStringLiteral("unreadable"));
        const QString cacheFile = platform::Paths::dataDir() + QStringLiteral("/cloud-cache.sqlite");
        const QByteArray damaged("not a database, but maybe someone's unsent work", 47);
        {
            QFile f(cacheFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        LaunchStage stage;
        AppDelegate &delegate = stage.delegate;
        PhoneWindow &window = stage.window;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("local copy unavailable"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("may hold unsent writes"));
        QVERIFY(delegate.didFinishLaunching(Application::shared(), {}));
        window.show();
        QTRY_VERIFY(AlertView::visible());
        QCOMPARE(
            AlertView::visible()->title(), QStringLiteral("Hay cambios sin enviar que no se pudieron leer."));
        QCOMPARE(AlertView::visible()->imageName(), QStringLiteral("problem"));
        QCOMPARE(AlertView::visible()->buttonTitles(), QStringList { "OK" });
        QVERIFY(!cloud::Database::database().takeUnreadableCacheNotice());
        QFile f(cacheFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), damaged);
        cloud::Database::resetForTests();
    }
};

NUV_TEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
