/*
 * Tests ViewController presentation, dismissal and child containment inside a shown PhoneWindow.
 * It uses LoggingScreen objects that all append "Name.step" entries to one shared log. init
 * installs screen A as root, waits for its load and appear steps, then clears the log so each test
 * compares only the steps it causes. cleanup turns animations off, deletes the window and drains
 * events. The tests compare the exact order of will and did steps, who presents whom, and whether
 * dismissed screens are deleted unless kept alive. They also check that completions arrive later
 * from the event loop and at most once per call.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

#include <QPointer>

using namespace platform;

// Screens presented over screens, and children inside screens, in a shown phone window.
class TestViewController : public QObject
{
    Q_OBJECT

private:
    // Shared by every screen made through screen(), so a single list shows how steps of different
    // screens interleave.
    QStringList log;
    PhoneWindow *window = nullptr;
    // Held through QPointer, so it reads null instead of dangling once A is deleted.
    QPointer<LoggingScreen> root;

    // Screens that a test never presents or adds are deleted by that test itself, as in
    // viewLoadsOnceAndOnlyWhenNeeded and presentingTwiceIsRefused.
    LoggingScreen *screen(const QString &name) { return new LoggingScreen(name, &log); }

    // Five passes give queued steps and completions, including ones queued by earlier ones, time
    // to run. Tests call it to show that nothing further arrives.
    void settle()
    {
        // Every "did" step and completion comes from the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        log.clear();
        window = new PhoneWindow;
        root = screen("A");
        window->setRootViewController(root);
        window->show();
        // Setting the root and showing the window makes A load and run its appear steps. QTRY
        // waits because the did steps are queued.
        QTRY_COMPARE(log, (QStringList { "A.didLoad", "A.willAppear", "A.didAppear" }));
        log.clear();
    }

    void cleanup()
    {
        // Turned off here as well, since animatedPresentAndDismissKeepTheSameOrder enables
        // animations and could fail before resetting them.
        Animation::setEnabled(false);
        delete window;
        window = nullptr;
        // Drains events queued while the window was destroyed, before the next init.
        settle();
    }

    void viewLoadsOnceAndOnlyWhenNeeded()
    {
        auto *b = screen("B");
        QVERIFY(!b->isViewLoaded());
        QCOMPARE(b->view(), b);
        b->loadViewIfNeeded();
        // The log holds a single B.didLoad, so view() followed by loadViewIfNeeded loads the view
        // only once.
        QCOMPARE(log, QStringList { "B.didLoad" });
        delete b;
    }

    void presentThenDismissRunsBothScreensSteps()
    {
        QPointer<LoggingScreen> b = screen("B");
        bool presented = false;
        root->present(b, true, [&] { presented = true; });
        QVERIFY(!presented); // completions come later, from the event loop
        QTRY_VERIFY(presented);
        // B loads before anything else. Then the will steps of both screens run, then the did
        // steps, with A's disappearing ahead of B's appearing in each phase.
        QCOMPARE(log,
            (QStringList {
                "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        QCOMPARE(b->presentingViewController(), root.data());
        QCOMPARE(root->presentedViewController(), b.data());
        // The presented screen is reparented into the window's content area and sized to fill it.
        QCOMPARE(b->parentWidget(), window->contentArea());
        QCOMPARE(b->geometry(), window->contentArea()->rect());

        log.clear();
        bool dismissed = false;
        b->dismiss(true, [&] { dismissed = true; });
        QVERIFY(!dismissed);
        QTRY_VERIFY(dismissed);
        QCOMPARE(log, (QStringList { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
        QVERIFY(!root->presentedViewController());
        // Deletion goes through the event loop, so QTRY waits until the QPointer clears.
        QTRY_VERIFY(!b); // a dismissed screen is let go
    }

    void dismissingThePresenterClosesTwoLevelsAtOnce_data()
    {
        QTest::addColumn<bool>("fromTop");
        QTest::newRow("called on the first presenter") << false;
        QTest::newRow("called on the top screen's presenter's presenter") << true;
    }

    void dismissingThePresenterClosesTwoLevelsAtOnce()
    {
        QFETCH(bool, fromTop);
        QPointer<LoggingScreen> b = screen("B");
        QPointer<LoggingScreen> c = screen("C");
        root->present(b, false);
        QTRY_COMPARE(b->appearanceState(), ViewController::AppearanceState::Appeared);
        b->present(c, false);
        QTRY_COMPARE(c->appearanceState(), ViewController::AppearanceState::Appeared);
        log.clear();

        int completions = 0;
        // With fromTop, C's presenter's presenter is A, so both rows call dismiss on the same
        // screen. The QCOMPARE confirms this before dismissing.
        ViewController *caller
            = fromTop ? c->presentingViewController()->presentingViewController() : root.data();
        QCOMPARE(caller, root.data());
        caller->dismiss(true, [&] { ++completions; });
        // One completion covers the whole two-level dismissal.
        QTRY_COMPARE(completions, 1);
        // The screen in between was already covered: it gets no step.
        QCOMPARE(log, (QStringList { "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear" }));
        // Both B and C are deleted, not only the top screen.
        QTRY_VERIFY(!b && !c);
        QVERIFY(!root->presentedViewController());
    }

    void dismissingTheMiddleScreenClosesOnlyWhatItPresented()
    {
        QPointer<LoggingScreen> b = screen("B");
        QPointer<LoggingScreen> c = screen("C");
        root->present(b, false);
        QTRY_VERIFY(b->appearanceState() == ViewController::AppearanceState::Appeared);
        b->present(c, false);
        QTRY_VERIFY(c->appearanceState() == ViewController::AppearanceState::Appeared);
        log.clear();
        // B closes only C, which it presented; A keeps presenting B, as the last check shows.
        b->dismiss(false);
        QTRY_VERIFY(!c);
        QCOMPARE(log, (QStringList { "C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear" }));
        QCOMPARE(root->presentedViewController(), b.data());
    }

    void secondDismissalDoesNothing()
    {
        QPointer<LoggingScreen> b = screen("B");
        root->present(b, false);
        QTRY_VERIFY(b->appearanceState() == ViewController::AppearanceState::Appeared);
        log.clear();
        int completions = 0;
        b->dismiss(true, [&] { ++completions; });
        // This call arrives while the first dismissal runs. Its completion never fires, and A
        // appears only once.
        b->dismiss(true, [&] { ++completions; }); // while the first is under way
        QTRY_COMPARE(completions, 1);
        // Extra event passes show that no late completion turns up.
        settle();
        QCOMPARE(completions, 1);
        QCOMPARE(log.count("A.didAppear"), 1);
        // Once closed, nothing is left to close.
        root->dismiss(true, [&] { ++completions; });
        settle();
        QCOMPARE(completions, 1);
        // With B gone, A presents nothing, so this dismiss neither completes nor logs another
        // A.willAppear.
        QCOMPARE(log.count("A.willAppear"), 1);
    }

    void presentingTwiceIsRefused()
    {
        QPointer<LoggingScreen> b = screen("B");
        auto *c = screen("C");
        root->present(b, false);
        bool ran = false;
        // Refused because A already presents B. The completion never runs and C's view is never
        // loaded.
        root->present(c, false, [&] { ran = true; });
        settle();
        QVERIFY(!ran);
        QCOMPARE(root->presentedViewController(), b.data());
        QVERIFY(!c->isViewLoaded());
        // C was never taken into the hierarchy, so the test deletes it.
        delete c;
    }

    void presentingFromInsideAContainerCoversTheWholeContainer()
    {
        auto *home = screen("Home");
        auto *nav = new NavigationController(home);
        // The navigation controller, holding Home, replaces A as the window's root.
        window->setRootViewController(nav);
        QTRY_COMPARE(home->appearanceState(), ViewController::AppearanceState::Appeared);
        log.clear();
        QPointer<LoggingScreen> form = screen("Form");
        home->present(form, false);
        QTRY_COMPARE(log,
            (QStringList { "Form.didLoad", "Home.willDisappear", "Form.willAppear", "Home.didDisappear",
                "Form.didAppear" }));
        // The container itself reports Disappeared, not only Home inside it.
        QCOMPARE(nav->appearanceState(), ViewController::AppearanceState::Disappeared);
        log.clear();
        form->dismiss(false);
        QTRY_COMPARE(log,
            (QStringList { "Form.willDisappear", "Home.willAppear", "Form.didDisappear", "Home.didAppear" }));
    }

    void childrenFollowTheirParent()
    {
        auto *child = screen("Child");
        // A has already appeared, so the child runs its load and appear steps as soon as it is
        // added.
        root->addChild(child);
        QCOMPARE(child->parentViewController(), root.data());
        QCOMPARE(root->childViewControllers(), QList<ViewController *> { child });
        QTRY_COMPARE(log, (QStringList { "Child.didLoad", "Child.willAppear", "Child.didAppear" }));
        log.clear();

        QPointer<LoggingScreen> b = screen("B");
        root->present(b, false);
        // In each phase the child's step comes right after its parent's.
        QTRY_COMPARE(log,
            (QStringList { "B.didLoad", "A.willDisappear", "Child.willDisappear", "B.willAppear",
                "A.didDisappear", "Child.didDisappear", "B.didAppear" }));
        log.clear();
        b->dismiss(false);
        // Six entries: the will and did steps of B, A and Child, which mirror the present without
        // a load step.
        QTRY_COMPARE(log.size(), 6);
        log.clear();

        child->removeFromParent();
        // Checked with QCOMPARE rather than QTRY, so removing a shown child runs its disappear
        // steps before removeFromParent returns.
        QCOMPARE(log, (QStringList { "Child.willDisappear", "Child.didDisappear" }));
        QVERIFY(!child->parentViewController());
        QVERIFY(root->childViewControllers().isEmpty());
    }

    void animatedPresentAndDismissKeepTheSameOrder()
    {
        // Animations stay on only for this test; cleanup turns them off even if a check fails
        // first.
        Animation::setEnabled(true);
        QPointer<LoggingScreen> b = screen("B");
        bool presented = false;
        root->present(b, true, [&] { presented = true; });
        // Right after an animated present, B sits at the content area's height, just below its
        // visible part.
        QCOMPARE(b->y(), window->contentArea()->height()); // starts below, slides up
        QTRY_VERIFY(presented);
        // By completion the slide has brought B to the top-left corner.
        QCOMPARE(b->pos(), QPoint(0, 0));
        QCOMPARE(log,
            (QStringList {
                "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        log.clear();
        bool dismissed = false;
        b->dismiss(true, [&] { dismissed = true; });
        QTRY_VERIFY(dismissed);
        Animation::setEnabled(false);
        QCOMPARE(log, (QStringList { "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
    }

    void keptScreenSurvivesItsDismissal()
    {
        QPointer<LoggingScreen> b = screen("B");
        QObject keeper;
        // keepAlive is tied to keeper, which lives until the test ends; the checks below expect B
        // to outlive its dismissal.
        b->keepAlive(&keeper);
        root->present(b, false);
        QTRY_VERIFY(b->appearanceState() == ViewController::AppearanceState::Appeared);
        b->dismiss(false);
        QTRY_VERIFY(!root->presentedViewController());
        settle();
        // B still exists after dismissal but is hidden.
        QVERIFY(b);
        QVERIFY(!b->isVisible());
        // Presented again later, it works as before.
        log.clear();
        root->present(b, false);
        QTRY_COMPARE(
            log, (QStringList { "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        b->dismiss(false);
        QTRY_VERIFY(!root->presentedViewController());
    }
};

NUV_TEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
