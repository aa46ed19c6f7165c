/*
 * Checks that Application forwards the process states Qt reports to its delegate as life-cycle
 * callbacks in order, by emitting applicationStateChanged on qApp by hand and recording which
 * callbacks ran. init installs the recording delegate, moves to the active state and clears the
 * record, so every case starts from active with no calls.
 */
#include "NuvTest.h"

#include "platform/ui/Application.h"

using namespace platform;

namespace {

// didFinishLaunching just returns true; each other callback only records its own name.
class RecordingDelegate : public ApplicationDelegate
{
public:
    bool didFinishLaunching(Application &, const QVariantMap &) override { return true; }
    void applicationWillResignActive(Application &) override { calls << "willResignActive"; }
    void applicationDidEnterBackground(Application &) override { calls << "didEnterBackground"; }
    void applicationWillEnterForeground(Application &) override { calls << "willEnterForeground"; }
    void applicationDidBecomeActive(Application &) override { calls << "didBecomeActive"; }
    void applicationWillTerminate(Application &) override { calls << "willTerminate"; }
    QStringList calls;
};

} // namespace

// The process's state changes reach the delegate as its five life-cycle callbacks.
class TestApplication : public QObject
{
    Q_OBJECT

private:
    RecordingDelegate delegate;

    // Emits the signal directly instead of changing the real state, so the test chooses every
    // step.
    static void becomes(Qt::ApplicationState state) { Q_EMIT qApp->applicationStateChanged(state); }

private Q_SLOTS:
    void init()
    {
        Application::shared().setDelegate(&delegate);
        becomes(Qt::ApplicationActive);
        // Cleared after the switch to active, so whatever that step itself triggered does not
        // count.
        delegate.calls.clear();
    }

    // Unset so the shared Application keeps no pointer to this test's delegate.
    void cleanup() { Application::shared().setDelegate(nullptr); }

    void sharedWorksWithAPlainApplicationObject()
    {
        QCOMPARE(&Application::shared(), &Application::shared());
        QCOMPARE(Application::shared().delegate(), &delegate);
        QVERIFY(!Application::shared().window());
        // Without a window or delegate answer, all four orientations are allowed.
        QCOMPARE(Application::shared().supportedInterfaceOrientations(nullptr), 30u);
    }

    void backgroundAndBackReachTheDelegateInOrder()
    {
        becomes(Qt::ApplicationInactive);
        becomes(Qt::ApplicationSuspended);
        becomes(Qt::ApplicationInactive);
        becomes(Qt::ApplicationActive);
        QCOMPARE(delegate.calls,
            (QStringList {
                "willResignActive", "didEnterBackground", "willEnterForeground", "didBecomeActive" }));
    }

    void straightToTheBackgroundResignsFirst()
    {
        // Going from active straight to hidden still gives both steps, resigning before entering
        // the background.
        becomes(Qt::ApplicationHidden);
        QCOMPARE(delegate.calls, (QStringList { "willResignActive", "didEnterBackground" }));
    }

    void quittingTerminates()
    {
        // Invokes qApp's aboutToQuit signal directly, so termination reaches the delegate without
        // the process quitting.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(delegate.calls, QStringList { "willTerminate" });
    }
};

NUV_TEST_MAIN(TestApplication)
#include "tst_application.moc"
