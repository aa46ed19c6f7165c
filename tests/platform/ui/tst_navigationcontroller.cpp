/*
 * Drives a NavigationController hosted as a PhoneWindow's root. Through the log that each
 * LoggingScreen appends to, it checks the order of load and appearance steps on push, pop, stack
 * replacement and back-button taps. init builds a fresh window with root screen A, waits for A's
 * three steps and clears the log, so each test sees only the steps its own actions cause. cleanup
 * deletes the window and runs pending events. QPointer guards let tests check that popped or
 * replaced screens end up deleted.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

#include <QPointer>
#include <QToolButton>

using namespace platform;

class TestNavigationController : public QObject
{
    Q_OBJECT

private:
    // Shared by every screen made through screen(), so one list shows how the steps of different
    // screens interleave.
    QStringList log;
    PhoneWindow *window = nullptr;
    NavigationController *nav = nullptr;
    LoggingScreen *rootScreen = nullptr;

    // Screens made here append to log through the pointer they are given, so log must outlive
    // them.
    LoggingScreen *screen(const QString &name) { return new LoggingScreen(name, &log); }

private Q_SLOTS:
    void init()
    {
        log.clear();
        window = new PhoneWindow;
        rootScreen = screen("A");
        rootScreen->setTitle("Inicio");
        nav = new NavigationController(rootScreen);
        window->setRootViewController(nav);
        window->show();
        // QTRY_COMPARE polls while processing events, because the appearance steps may finish only
        // after show() returns.
        QTRY_COMPARE(log, (QStringList { "A.didLoad", "A.willAppear", "A.didAppear" }));
        log.clear();
    }

    void cleanup()
    {
        delete window;
        // Runs events still queued by the window's teardown before the next test's init starts.
        QCoreApplication::processEvents();
    }

    void pushThenPopRunsBothScreensSteps()
    {
        QPointer<LoggingScreen> b = screen("B");
        nav->pushViewController(b, true);
        QCOMPARE(nav->topViewController(), b.data());
        QCOMPARE(b->navigationController(), nav);
        // The incoming screen loads first. Then each outgoing step comes just before the matching
        // incoming one: will before will, did before did.
        QTRY_COMPARE(log,
            (QStringList {
                "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        QVERIFY(!rootScreen->isVisible());
        QVERIFY(b->isVisible());

        log.clear();
        QCOMPARE(nav->popViewController(true), b.data());
        QTRY_COMPARE(
            log, (QStringList { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
        QCOMPARE(nav->viewControllers(), QList<ViewController *> { rootScreen });
        // Polls because the popped screen is deleted after the pop returns, not during it.
        QTRY_VERIFY(!b); // popped screens are let go
    }

    void theRootCannotBePopped()
    {
        // The root stays: pop returns null, and nothing is logged even after pending events run.
        QVERIFY(!nav->popViewController(true));
        QCoreApplication::processEvents();
        QVERIFY(log.isEmpty());
    }

    void backButtonShowsWithMoreThanOneScreenAndPops()
    {
        NavigationBar *bar = nav->navigationBar();
        QVERIFY(!bar->isBackVisible());
        QCOMPARE(bar->title(), QString("Inicio"));
        auto *b = screen("B");
        b->setTitle("Detalle");
        nav->pushViewController(b, false);
        QVERIFY(bar->isBackVisible());
        QCOMPARE(bar->title(), QString("Detalle"));
        // Retitling the top screen after the push still updates the bar, so the bar follows later
        // title changes.
        b->setTitle("Otro");
        QCOMPARE(bar->title(), QString("Otro"));
        // The back tap waits until the pushed screen has fully appeared.
        QTRY_VERIFY(b->appearanceState() == ViewController::AppearanceState::Appeared);

        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QTRY_COMPARE(nav->topViewController(), rootScreen);
        QVERIFY(!bar->isBackVisible());
        QCOMPARE(bar->title(), QString("Inicio"));
    }

    void pushWhileOffViewRunsNoSteps()
    {
        QStringList offLog;
        auto *first = new LoggingScreen("X", &offLog);
        // Never placed on a window, so only loading happens: X logs nothing and the pushed Y logs
        // only its load.
        NavigationController hidden(first);
        hidden.pushViewController(new LoggingScreen("Y", &offLog), false);
        QCoreApplication::processEvents();
        QCOMPARE(offLog, QStringList { "Y.didLoad" });
    }

    void setViewControllersReplacesTheStack()
    {
        QPointer<LoggingScreen> b = screen("B");
        nav->pushViewController(b, false);
        QTRY_VERIFY(b->appearanceState() == ViewController::AppearanceState::Appeared);
        log.clear();
        QPointer<LoggingScreen> c = screen("C");
        // Keeping rootScreen and swapping B for C gives the same step order as pushing C over B,
        // and B is deleted afterwards.
        nav->setViewControllers({ rootScreen, c });
        QTRY_COMPARE(log,
            (QStringList {
                "C.didLoad", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear" }));
        QCOMPARE(nav->viewControllers(), (QList<ViewController *> { rootScreen, c.data() }));
        QTRY_VERIFY(!b);

        log.clear();
        // Returns the screens it removed; with the stack A, C that is just C.
        const auto popped = nav->popToRootViewController(false);
        QCOMPARE(popped.size(), 1);
        QTRY_COMPARE(
            log, (QStringList { "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear" }));
    }

    void hiddenBarLeavesTheScreenAllTheRoom()
    {
        nav->setNavigationBarHidden(true);
        QVERIFY(nav->isNavigationBarHidden());
        QTRY_COMPARE(rootScreen->height(), nav->height());
        nav->setNavigationBarHidden(false);
        // With the bar shown, the screen loses exactly NavigationBar::height from the controller's
        // height.
        QTRY_COMPARE(rootScreen->height(), nav->height() - NavigationBar::height);
    }

    void pushingAScreenTwiceIsRefused()
    {
        // Pushing a screen already on the stack leaves the stack at one entry.
        nav->pushViewController(rootScreen, false);
        QCOMPARE(nav->viewControllers().size(), 1);
    }
};

NUV_TEST_MAIN(TestNavigationController)
#include "tst_navigationcontroller.moc"
