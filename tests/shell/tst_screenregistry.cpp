#include "ShellScreens.h"

#include "platform/ui/ViewController.h"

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
