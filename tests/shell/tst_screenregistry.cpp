#include "ShellScreens.h"

#include "platform/ui/ViewController.h"

#include <memory>

using namespace platform;

// The whole main storyboard as the application registers it: no identifier registered twice, no
// segue to a screen nobody registered, and every screen can be made.
class TestScreenRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { shelltest::freshDevice(); }

    void everySegueReachesARegisteredScreen()
    {
        Storyboard board;
        registerShellScreens(board);
        QCOMPARE(board.problems(), QStringList());
        QCOMPARE(board.missingDestinations(), QStringList());
        QVERIFY(board.hasScreen(board.initialScreen()));
    }

    // The board as the application launches it: the home screen and the menu at once, the
    // features' screens only when one is first asked for, and then the same board as above.
    void theLaunchBoardLoadsTheFeaturesWhenFirstNeeded()
    {
        Storyboard full;
        registerShellScreens(full);
        Storyboard board;
        int loads = 0;
        registerLaunchScreens(board, [&loads](Storyboard &b) {
            ++loads;
            registerFeatureScreens(b);
            return true;
        });
        std::unique_ptr<ViewController> first(board.instantiateInitialViewController());
        QVERIFY(first);
        QCOMPARE(loads, 0);
        QVERIFY(board.segue(QStringLiteral("SideViewController"), QStringLiteral("Servicio")));
        QCOMPARE(loads, 0);

        std::unique_ptr<ViewController> services(board.instantiateViewController(QStringLiteral("Servicio")));
        QVERIFY(services);
        QCOMPARE(loads, 1);
        QCOMPARE(services->metaObject()->className(),
            std::unique_ptr<ViewController>(full.instantiateViewController(QStringLiteral("Servicio")))
                ->metaObject()
                ->className());
        QCOMPARE(board.problems(), QStringList());
        QCOMPARE(board.missingDestinations(), QStringList());
        QCOMPARE(board.screenIdentifiers(), full.screenIdentifiers());
    }

    void everyScreenInstantiates()
    {
        Storyboard board;
        registerShellScreens(board);
        for (const QString &id : board.screenIdentifiers()) {
            std::unique_ptr<ViewController> vc(board.instantiateViewController(id));
            QVERIFY2(vc, qPrintable(id));
            QCOMPARE(vc->storyboardIdentifier(), id);
        }
    }
};

NUV_TEST_MAIN(TestScreenRegistry)
#include "tst_screenregistry.moc"
