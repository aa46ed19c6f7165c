/*
 * Checks attachSideMenu, which hooks a screen inside a RevealController to that controller. It
 * sets the rear reveal width to 275, puts the controller's pan gesture on the screen and connects
 * a button named "menuButton" to the toggle. MenuButton exposes QObject::receivers, so a test can
 * count how many connections its clicked signal has. Each test gets a new PhoneWindow from init,
 * and cleanup deletes it.
 */
#include "NuvTest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "shell/AttachSideMenu.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace platform;

namespace {

class MenuButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // receivers is protected in QObject, so this subclass is the way to count the slots connected
    // to clicked.
    int clickReceivers() const { return receivers(SIGNAL(clicked(bool))); }
};

class MenuScreen : public ViewController
{
public:
    MenuScreen()
    {
        auto *layout = new QVBoxLayout(this);
        menuButton = new MenuButton(QStringLiteral("Menú"), this);
        // attachSideMenu looks the button up by this object name.
        menuButton->setObjectName(QStringLiteral("menuButton"));
        layout->addWidget(menuButton);
    }
    MenuButton *menuButton;
};

} // namespace

class TestAttachSideMenu : public QObject
{
    Q_OBJECT

private:
    PhoneWindow *window = nullptr;

private Q_SLOTS:
    void init() { window = new PhoneWindow; }
    void cleanup()
    {
        delete window;
        // Pending events run after the window goes, before the next test starts.
        QCoreApplication::processEvents();
    }

    void repeatedHookupLeavesOneToggleAndOneGesture()
    {
        auto *screen = new MenuScreen;
        auto *reveal = new RevealController(new ViewController, new NavigationController(screen));
        window->setRootViewController(reveal);
        window->show();

        for (int i = 0; i < 3; ++i)
            attachSideMenu(screen);
        QCOMPARE(reveal->rearViewRevealWidth(), 275.0);
        QCOMPARE(PanGestureRecognizer::recognizersOn(screen).size(), 1);
        QCOMPARE(reveal->panGestureRecognizer()->views().count(screen), 1);
        QCOMPARE(screen->menuButton->clickReceivers(), 1);

        // One press moves the menu once: open, then closed by the next press.
        QSignalSpy moved(reveal, &RevealController::frontViewPositionChanged);
        QTest::mouseClick(screen->menuButton, Qt::LeftButton);
        QTRY_COMPARE(moved.count(), 1);
        QCoreApplication::processEvents();
        // After another event pass the count is still 1; a second connection would have fired
        // another toggle and closed the menu again.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
        // The menu is closed in code, so the next press can be checked to open it again.
        reveal->setFrontViewPosition(FrontViewPosition::Left, false);
        QTRY_COMPARE(moved.count(), 2);
        QTest::mouseClick(screen->menuButton, Qt::LeftButton);
        QTRY_COMPARE(moved.count(), 3);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
    }

    void withoutAContainerNothingIsHooked()
    {
        // The screen is the window's root, with no reveal controller above it.
        auto *screen = new MenuScreen;
        window->setRootViewController(screen);
        window->show();
        attachSideMenu(screen);
        QVERIFY(PanGestureRecognizer::recognizersOn(screen).isEmpty());
        QCOMPARE(screen->menuButton->clickReceivers(), 0);
    }

    void withoutAMenuButtonTheWidthAndGestureAreSet()
    {
        auto *screen = new ViewController;
        // Here the screen is the reveal controller's front directly, not wrapped in a
        // NavigationController, and it has no menu button.
        auto *reveal = new RevealController(new ViewController, screen);
        window->setRootViewController(reveal);
        attachSideMenu(screen);
        QCOMPARE(reveal->rearViewRevealWidth(), 275.0);
        QCOMPARE(PanGestureRecognizer::recognizersOn(screen).size(), 1);
    }
};

NUV_TEST_MAIN(TestAttachSideMenu)
#include "tst_attachsidemenu.moc"
