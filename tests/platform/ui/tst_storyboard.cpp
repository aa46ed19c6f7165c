/*
 * Tests a storyboard that maps identifiers to screen factories, and a source plus an identifier to
 * segues of kind Show, Modal or RevealFront. It covers instantiation, and segue preparation done
 * before the destination loads. It checks how each kind is shown, depending on the container
 * around the source. Lookup by class name serves screens that have no identifier. Duplicate
 * registrations are refused, and on-demand registration runs at the first miss; after it fails,
 * each later miss is reported. The shared board is filled once in initTestCase, while each test
 * gets a fresh PhoneWindow.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"

#include <QPointer>

#include <memory>

using namespace platform;

namespace {

// A source screen that records what its segue preparation saw.
class SourceScreen : public LoggingScreen
{
public:
    using LoggingScreen::LoggingScreen;

    // Runs before the destination is shown. It records the segue's identifier, whether the
    // destination's view had loaded, the destination and the sender, and checks that the source is
    // this screen. The title it sets lets a test see that the prepared destination is the one that
    // was shown.
    void prepareForSegue(const StoryboardSegue &segue) override
    {
        prepared << segue.identifier();
        destinationLoadedWhenPrepared = segue.destination()->isViewLoaded();
        lastDestination = segue.destination();
        lastSender = segue.sender();
        QCOMPARE(segue.source(), this);
        segue.destination()->setTitle(QStringLiteral("preparado"));
    }

    QStringList prepared;
    // Starts true, so the not-loaded check fails unless a preparation really ran.
    bool destinationLoadedWhenPrepared = true;
    // Turns null when the destination is destroyed, which tests use to see a destination dropped.
    QPointer<ViewController> lastDestination;
    // Only compared, never used.
    QObject *lastSender = nullptr;
};

} // namespace

class TestStoryboard : public QObject
{
    Q_OBJECT

private:
    // Shared by every screen the board's factories make; init clears it.
    QStringList log;
    Storyboard board;
    PhoneWindow *window = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // Menu is a SourceScreen too, so its segue preparation can be observed.
        board.registerScreen("Source", [this] { return new SourceScreen("Source", &log); });
        board.registerScreen("Dest", [this] { return new LoggingScreen("Dest", &log); });
        board.registerScreen("Menu", [this] { return new SourceScreen("Menu", &log); });
        // Show pushes inside a navigation stack and otherwise presents; Modal presents;
        // RevealFront replaces a reveal container's front.
        board.registerSegue("Source", "ToDest", "Dest", SegueKind::Show);
        board.registerSegue("Source", "ModalDest", "Dest", SegueKind::Modal);
        board.registerSegue("Menu", "Front", "Dest", SegueKind::RevealFront);
        // By class name, for screens built in code.
        board.registerSegue("platform::ViewController", "Anything", "Dest", SegueKind::Modal);
        board.setInitialScreen("Source");
    }

    void init()
    {
        log.clear();
        window = new PhoneWindow;
    }

    void cleanup()
    {
        delete window;
        QCoreApplication::processEvents();
    }

    // Each call makes a new object that knows its board and identifier and has not loaded its
    // view. An unknown identifier gives null, and the initial screen is Source. Nothing is shown,
    // so unique_ptr owns the screens.
    void everyInstantiationMakesANewScreen()
    {
        std::unique_ptr<ViewController> a(board.instantiateViewController("Dest"));
        std::unique_ptr<ViewController> b(board.instantiateViewController("Dest"));
        QVERIFY(a && b && a != b);
        QCOMPARE(a->storyboard(), &board);
        QCOMPARE(a->storyboardIdentifier(), QString("Dest"));
        QVERIFY(!a->isViewLoaded());
        QVERIFY(!board.instantiateViewController("Nope"));
        std::unique_ptr<ViewController> first(board.instantiateInitialViewController());
        QCOMPARE(first->storyboardIdentifier(), QString("Source"));
    }

    void segueIsPreparedBeforeTheDestinationLoadsAndIsNewEachTime()
    {
        // The static_cast holds because the Source factory makes a SourceScreen.
        auto *source = static_cast<SourceScreen *>(board.instantiateViewController("Source"));
        auto *nav = new NavigationController(source);
        window->setRootViewController(nav);
        window->show();
        QTRY_VERIFY(source->appearanceState() == ViewController::AppearanceState::Appeared);
        log.clear();

        QObject sender;
        // A Show segue inside a navigation stack: it is prepared with its sender before the
        // destination loads, and the destination's didLoad is the first log entry after the segue.
        source->performSegue("ToDest", &sender);
        QCOMPARE(source->prepared, QStringList { "ToDest" });
        QVERIFY(!source->destinationLoadedWhenPrepared);
        QCOMPARE(source->lastSender, &sender);
        QPointer<ViewController> first = source->lastDestination;
        QCOMPARE(nav->topViewController(), first.data()); // shown by a push inside a navigation stack
        QCOMPARE(first->title(), QString("preparado"));
        QCOMPARE(log.first(), QString("Dest.didLoad"));

        QTRY_VERIFY(first->appearanceState() == ViewController::AppearanceState::Appeared);
        nav->popViewController(false);
        // Once popped, nothing keeps the destination alive.
        QTRY_VERIFY(!first);
        // A second run builds and prepares a new destination and pushes it, so the stack holds two
        // screens again.
        source->performSegue("ToDest", &sender);
        QVERIFY(source->lastDestination);
        QCOMPARE(source->prepared.size(), 2);
        QCOMPARE(nav->viewControllers().size(), 2);
    }

    // A Modal segue, and a Show segue from a screen with no navigation stack, both present the
    // destination from the source.
    void modalAndShowOutsideANavigationStackPresent_data()
    {
        QTest::addColumn<QString>("segue");
        QTest::newRow("modal") << "ModalDest";
        QTest::newRow("show without a navigation stack") << "ToDest";
    }

    void modalAndShowOutsideANavigationStackPresent()
    {
        QFETCH(QString, segue);
        auto *source = static_cast<SourceScreen *>(board.instantiateViewController("Source"));
        window->setRootViewController(source);
        window->show();
        source->performSegue(segue, nullptr);
        QVERIFY(source->presentedViewController());
        QCOMPARE(source->presentedViewController(), source->lastDestination.data());
    }

    // The menu sits inside a navigation controller used as the reveal's rear, and the RevealFront
    // segue still replaces the reveal's front. It closes the menu, and the old front is destroyed.
    void revealFrontReplacesTheContainersFront()
    {
        auto *menu = static_cast<SourceScreen *>(board.instantiateViewController("Menu"));
        QPointer<ViewController> oldFront = new LoggingScreen("Old", &log);
        auto *reveal = new RevealController(new NavigationController(menu), oldFront);
        window->setRootViewController(reveal);
        window->show();
        reveal->setFrontViewPosition(FrontViewPosition::Right, false);
        QTRY_VERIFY(menu->appearanceState() == ViewController::AppearanceState::Appeared);

        menu->performSegue("Front", menu);
        QCOMPARE(reveal->frontViewController(), menu->lastDestination.data());
        QCOMPARE(reveal->frontViewPosition(), FrontViewPosition::Left);
        QTRY_VERIFY(!oldFront);
    }

    // With no reveal container the segue is still prepared once, but its destination is destroyed
    // instead of shown.
    void revealFrontWithoutAContainerDropsTheDestination()
    {
        auto *menu = static_cast<SourceScreen *>(board.instantiateViewController("Menu"));
        window->setRootViewController(menu);
        menu->performSegue("Front", nullptr);
        QCOMPARE(menu->prepared.size(), 1);
        QPointer<ViewController> dropped = menu->lastDestination;
        QTRY_VERIFY(!dropped);
    }

    // An unknown identifier prepares and presents nothing. A ViewController built in code has no
    // storyboard, so even "Anything", which matches its class name on the board, does nothing.
    void unknownSegueDoesNothing()
    {
        auto *source = static_cast<SourceScreen *>(board.instantiateViewController("Source"));
        window->setRootViewController(source);
        source->performSegue("Nope", nullptr);
        QVERIFY(source->prepared.isEmpty());
        QVERIFY(!source->presentedViewController());
        // A screen built in code, with no storyboard of its own, has none either.
        ViewController loose;
        loose.performSegue("Anything", nullptr);
        QVERIFY(!loose.presentedViewController());
    }

    // A child added to a storyboard screen takes its parent's board and, having no identifier,
    // finds the segue by its class name, so the Modal segue presents.
    void segueFoundByClassNameForAChildWithoutIdentifier()
    {
        auto *source = static_cast<SourceScreen *>(board.instantiateViewController("Source"));
        window->setRootViewController(source);
        window->show();
        auto *child = new ViewController;
        source->addChild(child);
        QCOMPARE(child->storyboard(), &board); // the parent's
        child->performSegue("Anything", nullptr);
        QVERIFY(child->presentedViewController());
    }
    // A second screen under the same identifier is refused and its factory never runs, and a
    // second segue of the same source and identifier is refused with the first kept. A segue to an
    // unregistered screen is accepted but listed by missingDestinations as source, identifier and
    // destination joined by arrows. problems() ends with two entries.
    void duplicatesAreRefusedAndMissingDestinationsNamed()
    {
        QStringList order;
        Storyboard checked;
        QVERIFY(checked.registerScreen("A", [&order] {
            order << "first";
            return new LoggingScreen("A", nullptr);
        }));
        QVERIFY(!checked.registerScreen("A", [&order] {
            order << "second";
            return new LoggingScreen("A", nullptr);
        }));
        QVERIFY(checked.registerSegue("A", "Go", "A"));
        QVERIFY(!checked.registerSegue("A", "Go", "Elsewhere"));
        QVERIFY(checked.registerSegue("A", "Lost", "Nowhere"));
        QCOMPARE(checked.problems().size(), 2);
        QCOMPARE(checked.segue("A", "Go")->destination, QStringLiteral("A"));
        QCOMPARE(checked.missingDestinations(), QStringList { QStringLiteral("A -> Lost -> Nowhere") });
        delete checked.instantiateViewController("A");
        QCOMPARE(order, QStringList { "first" });
    }

    // Screens that come on demand register the first time something missing is asked for, once;
    // what is registered already never loads them.
    void onDemandScreensLoadAtTheFirstMiss_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::newRow("screen") << "Later";
        QTest::newRow("segue") << "segue";
        QTest::newRow("segue of a screen") << "segueFor";
        QTest::newRow("whole board") << "identifiers";
    }

    // The initial screen is already registered, so making it never loads on demand. Each of the
    // four lookups of something missing runs the load once, after which hasOnDemand is false. A
    // later miss does not run it again.
    void onDemandScreensLoadAtTheFirstMiss()
    {
        QFETCH(QString, ask);
        Storyboard lazy;
        lazy.registerScreen("First", [] { return new LoggingScreen("First", nullptr); });
        lazy.setInitialScreen("First");
        int loads = 0;
        lazy.setOnDemand([&loads](Storyboard &b) {
            ++loads;
            b.registerScreen("Later", [] { return new LoggingScreen("Later", nullptr); });
            // Registered with the default kind.
            b.registerSegue("First", "ToLater", "Later");
            return true;
        });
        std::unique_ptr<ViewController> first(lazy.instantiateInitialViewController());
        QVERIFY(first);
        QVERIFY(lazy.hasOnDemand());
        QCOMPARE(loads, 0);

        if (ask == "Later") {
            std::unique_ptr<ViewController> later(lazy.instantiateViewController("Later"));
            QVERIFY(later);
        } else if (ask == "segue") {
            QCOMPARE(lazy.segue("First", "ToLater")->destination, QStringLiteral("Later"));
        } else if (ask == "segueFor") {
            QCOMPARE(lazy.segueFor(first.get(), "ToLater")->destination, QStringLiteral("Later"));
        } else {
            // Asking for every identifier counts as a miss and loads too; the screens list in
            // registration order.
            QCOMPARE(lazy.screenIdentifiers(), QStringList({ "First", "Later" }));
        }
        QCOMPARE(loads, 1);
        QVERIFY(!lazy.hasOnDemand());
        // Still missing after the load: asked for again, it does not load twice.
        QVERIFY(!lazy.segue("First", "Nope"));
        delete lazy.instantiateViewController("Nope");
        QCOMPARE(loads, 1);
    }

    // When the on-demand screens cannot be registered, each step that misses one is told to the
    // board's handler, every time, so the application can say why nothing opens; what is
    // registered still opens, and the failed load is not tried again.
    void aFailedOnDemandLoadIsToldAtEachMiss_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::newRow("screen") << "Later";
        QTest::newRow("segue") << "segue";
        QTest::newRow("segue of a screen") << "segueFor";
    }

    // The load callback fails. A registered segue whose destination is missing is still found
    // without the handler being told. Each miss of a screen or segue tells the handler its
    // identifier, once per attempt, while the load runs only once. Registered screens keep opening
    // without any report.
    void aFailedOnDemandLoadIsToldAtEachMiss()
    {
        QFETCH(QString, ask);
        Storyboard lazy;
        lazy.registerScreen("First", [] { return new LoggingScreen("First", nullptr); });
        lazy.registerSegue("First", "ToLater", "Later");
        int loads = 0;
        lazy.setOnDemand([&loads](Storyboard &) {
            ++loads;
            return false;
        });
        QStringList told;
        lazy.setOnDemandUnavailable([&told](const QString &identifier) { told << identifier; });
        std::unique_ptr<ViewController> first(lazy.instantiateViewController("First"));
        QVERIFY(first);
        // Finding a registered segue does not try the on-demand load, even though its destination
        // screen is missing.
        QCOMPARE(lazy.segue("First", "ToLater")->destination, QStringLiteral("Later"));
        QVERIFY(told.isEmpty());

        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (ask == "Later")
                QVERIFY(!lazy.instantiateViewController("Later"));
            else if (ask == "segue")
                QVERIFY(!lazy.segue("First", "ToProfile"));
            else
                QVERIFY(!lazy.segueFor(first.get(), "ToProfile"));
            QCOMPARE(told.size(), attempt);
        }
        QCOMPARE(told.first(), ask == "Later" ? QStringLiteral("Later") : QStringLiteral("ToProfile"));
        QCOMPARE(loads, 1);
        QVERIFY(lazy.onDemandFailed());
        std::unique_ptr<ViewController> again(lazy.instantiateViewController("First"));
        QVERIFY(again);
        QCOMPARE(told.size(), 2);
    }
};

NUV_TEST_MAIN(TestStoryboard)
#include "tst_storyboard.moc"
