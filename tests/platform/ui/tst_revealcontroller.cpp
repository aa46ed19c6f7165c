/*
 * Tests a reveal container that slides a front screen aside to show a rear menu screen 275 pixels
 * wide. It can be opened by a toggle, by synthetic drags fed through its pan gesture recognizer,
 * and closed by a shield widget laid over the open front. Each test starts from init's freshly
 * shown window, where only the front screen has appeared and the log is cleared, so each
 * expectation lists just what the step under test caused. Appearance is read from the shared
 * LoggingScreen log. Position changes are read from the frontViewPositionChanged signal and from a
 * delegate that records each callback.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace platform;

namespace {

// Records every didMoveToPosition call in two parallel lists, so index i of both describes the
// same call. Being a QObject matters to aGoneDelegateIsNotCalled, which checks that deleting it
// clears the controller's delegate.
class PositionLog : public QObject, public RevealControllerDelegate
{
public:
    void didMoveToPosition(RevealController *controller, FrontViewPosition position) override
    {
        controllers << controller;
        positions << position;
    }
    QList<RevealController *> controllers;
    QList<FrontViewPosition> positions;
};

// A finger's position on the screen does not move with the view it drags, so the global position
// is taken from where the view was when the finger came down.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, QPoint origin)
{
    // The button that caused the event stays LeftButton, but on release no button is held any
    // more, so the held-buttons state is NoButton there and LeftButton for press and move.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is origin plus pos, so with origin fixed at the press the global path
    // stays the finger's, even while the dragged view slides under it.
    QMouseEvent e(type, pos, origin + pos, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// For single events on a view that is not moving: the origin is the view's current global
// top-left.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    sendMouse(w, type, pos, w->mapToGlobal(QPoint(0, 0)));
}

// A horizontal drag from (100, 300) in four equal moves, each 2 pixels low so it is not perfectly
// flat. The steps use integer division: for dx = 200 the moves reach x = 150, 200, 250, 300; for
// dx = 60 they reach 115, 130, 145, 160.
void drag(QWidget *w, int dx)
{
    // Taken once, before the press; see the first sendMouse.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    const QPoint start(100, 300);
    sendMouse(w, QEvent::MouseButtonPress, start, origin);
    for (int step = 1; step <= 4; ++step)
        sendMouse(w, QEvent::MouseMove, start + QPoint(dx * step / 4, 2), origin);
    sendMouse(w, QEvent::MouseButtonRelease, start + QPoint(dx, 2), origin);
}

} // namespace

class TestRevealController : public QObject
{
    Q_OBJECT

private:
    // Shared by both screens; entries read "Name.event".
    QStringList log;
    PhoneWindow *window = nullptr;
    RevealController *reveal = nullptr;
    LoggingScreen *front = nullptr;
    LoggingScreen *rear = nullptr;

private Q_SLOTS:
    // The log after show holds only the Home sequence, so the Menu screen is not loaded until the
    // menu first opens.
    void init()
    {
        log.clear();
        window = new PhoneWindow;
        rear = new LoggingScreen("Menu", &log);
        front = new LoggingScreen("Home", &log);
        reveal = new RevealController(rear, front);
        reveal->setRearViewRevealWidth(275);
        window->setRootViewController(reveal);
        window->show();
        QTRY_COMPARE(log, (QStringList { "Home.didLoad", "Home.willAppear", "Home.didAppear" }));
        log.clear();
    }

    void cleanup()
    {
        delete window;
        QCoreApplication::processEvents();
    }

    // The position changes at once (plain QCOMPARE), while the delegate may be told later
    // (QTRY_COMPARE). The front's left edge sits at the reveal width, 275, when open and at 0 when
    // closed.
    void toggleOpensAndClosesAndTellsTheDelegate()
    {
        PositionLog delegate;
        reveal->setDelegate(&delegate);
        QSignalSpy moved(reveal, &RevealController::frontViewPositionChanged);

        reveal->revealToggle();
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
        QTRY_COMPARE(delegate.positions, QList<FrontViewPosition> { FrontViewPosition::Right });
        QCOMPARE(delegate.controllers.first(), reveal);
        QCOMPARE(front->mapTo(reveal, QPoint(0, 0)).x(), 275);
        // The menu is on view only while it shows.
        QCOMPARE(log, (QStringList { "Menu.didLoad", "Menu.willAppear", "Menu.didAppear" }));

        log.clear();
        reveal->revealToggle();
        QTRY_COMPARE(delegate.positions,
            (QList<FrontViewPosition> { FrontViewPosition::Right, FrontViewPosition::Left }));
        QCOMPARE(front->mapTo(reveal, QPoint(0, 0)).x(), 0);
        QCOMPARE(log, (QStringList { "Menu.willDisappear", "Menu.didDisappear" }));
        // One signal per toggle.
        QCOMPARE(moved.count(), 2);
    }

    // Toggling from a button placed inside the front view opens the menu with exactly one position
    // change.
    void toggleWorksAsAButtonsAction()
    {
        QPushButton button("menu", front);
        connect(&button, &QPushButton::clicked, reveal, &RevealController::revealToggle);
        QSignalSpy moved(reveal, &RevealController::frontViewPositionChanged);
        button.click();
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
    }

    // The delegate dies before the toggle. The toggle must still complete, and the final
    // processEvents lets any queued delegate call run inside this test, where a call to the
    // deleted object would show.
    void aGoneDelegateIsNotCalled()
    {
        auto *delegate = new PositionLog;
        reveal->setDelegate(delegate);
        delete delegate;
        QVERIFY(!reveal->delegate());
        reveal->revealToggle();
        QTRY_COMPARE(reveal->frontViewPosition(), FrontViewPosition::Right);
        QCoreApplication::processEvents();
    }

    // addToView returns true only the first time for a given view; the second call adds neither a
    // second recognizer nor a second entry in views().
    void addingTheGestureTwiceKeepsOne()
    {
        PanGestureRecognizer *pan = reveal->panGestureRecognizer();
        QVERIFY(pan->addToView(front));
        QVERIFY(!pan->addToView(front));
        QCOMPARE(PanGestureRecognizer::recognizersOn(front).size(), 1);
        QCOMPARE(pan->views().count(front), 1);
    }

    // With a 275-pixel menu, half is 137.5: a 200-pixel drag passes it and opens, 60 falls back,
    // and a leftward drag never opens.
    void draggingOpensAndCloses_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<FrontViewPosition>("expected");
        QTest::newRow("past half the menu opens") << 200 << FrontViewPosition::Right;
        QTest::newRow("a short drag falls back") << 60 << FrontViewPosition::Left;
        QTest::newRow("leftwards stays closed") << -200 << FrontViewPosition::Left;
    }

    void draggingOpensAndCloses()
    {
        QFETCH(int, dx);
        QFETCH(FrontViewPosition, expected);
        reveal->panGestureRecognizer()->addToView(front);
        QSignalSpy moved(reveal, &RevealController::frontViewPositionChanged);
        drag(front, dx);
        // Even a drag that ends where it began reports one change, so the count is 1 in every row.
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(reveal->frontViewPosition(), expected);
        QCOMPARE(front->mapTo(reveal, QPoint(0, 0)).x(), expected == FrontViewPosition::Right ? 275 : 0);
    }

    // The first move, 3 right and 60 down, is mostly vertical; the later 47-pixel sideways move
    // does not turn the gesture into a pan, so panned is never emitted.
    void verticalDragIsLeftToTheView()
    {
        reveal->panGestureRecognizer()->addToView(front);
        QSignalSpy panned(reveal->panGestureRecognizer(), &PanGestureRecognizer::panned);
        sendMouse(front, QEvent::MouseButtonPress, { 100, 300 });
        sendMouse(front, QEvent::MouseMove, { 103, 360 });
        sendMouse(front, QEvent::MouseMove, { 150, 380 });
        sendMouse(front, QEvent::MouseButtonRelease, { 150, 380 });
        QCOMPARE(panned.count(), 0);
    }

    void openMenuClosesByDragOrTapOnTheFront()
    {
        // Opens without animation. While open, a widget named "revealShield" covers the front and
        // takes the touches meant for it.
        reveal->setFrontViewPosition(FrontViewPosition::Right, false);
        QTRY_VERIFY(rear->appearanceState() == ViewController::AppearanceState::Appeared);
        auto *shield = reveal->findChild<QWidget *>("revealShield");
        QVERIFY(shield && shield->isVisible());
        drag(shield, -200);
        QTRY_COMPARE(reveal->frontViewPosition(), FrontViewPosition::Left);
        QTRY_VERIFY(rear->appearanceState() == ViewController::AppearanceState::Disappeared);

        // The same shield object is shown again on the next open; a click on it closes
        // synchronously, as the plain QCOMPARE shows.
        reveal->setFrontViewPosition(FrontViewPosition::Right, false);
        QTRY_VERIFY(shield->isVisible());
        QTest::mouseClick(shield, Qt::LeftButton);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Left);
    }

    // Pushed while the menu is open: the new front takes over and the position is Left at once,
    // before any animation finishes. The log shows the new screen loads first and the old front
    // and the menu both disappear.
    void pushFrontReplacesTheFrontAndClosesTheMenu()
    {
        reveal->setFrontViewPosition(FrontViewPosition::Right, false);
        QTRY_VERIFY(rear->appearanceState() == ViewController::AppearanceState::Appeared);
        log.clear();
        QPointer<LoggingScreen> old = front;
        auto *next = new LoggingScreen("Next", &log);
        reveal->pushFrontViewController(next, true);
        QCOMPARE(reveal->frontViewController(), next);
        QCOMPARE(next->revealViewController(), reveal);
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Left);
        QTRY_VERIFY(log.contains("Next.didAppear"));
        QVERIFY(log.contains("Home.didDisappear"));
        QVERIFY(log.contains("Menu.didDisappear"));
        QCOMPARE(log.first(), QString("Next.didLoad"));
        QTRY_VERIFY(!old); // nothing keeps the old front
    }

    // keepAlive ties the Home screen's life to keeper, so replacing it does not destroy it.
    // Pushing it back interleaves the calls: both will-calls come before both did-calls.
    void aKeptFrontComesBackAsTheSameScreen()
    {
        QObject keeper;
        QPointer<LoggingScreen> home = front;
        home->keepAlive(&keeper);
        reveal->pushFrontViewController(new LoggingScreen("Other", &log), false);
        QTRY_VERIFY(log.contains("Other.didAppear"));
        // Runs queued events, so a deferred deletion of the replaced Home screen would already
        // have happened before the check below.
        QCoreApplication::processEvents();
        QVERIFY(home);
        log.clear();
        reveal->pushFrontViewController(home, false);
        QTRY_COMPARE(log,
            (QStringList {
                "Other.willDisappear", "Home.willAppear", "Other.didDisappear", "Home.didAppear" }));
        QCOMPARE(reveal->frontViewController(), home.data());
    }
};

NUV_TEST_MAIN(TestRevealController)
#include "tst_revealcontroller.moc"
