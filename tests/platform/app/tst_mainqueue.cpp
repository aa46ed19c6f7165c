/*
 * Tests the main-thread scheduling helpers against the test clock rather than wall time.
 * MainQueue::async runs work on a later event-loop pass, MainQueue::after fires by Clock time, and
 * Timer repeats on that clock until stopped. DispatchGroup fires its notify block only once every
 * enter has a matching leave, and NotificationCenter observers go away with their owner. Cases
 * move time with Clock::advance and let queued work run with processEvents or the QTRY macros.
 */
#include "NuvTest.h"

#include "platform/app/MainQueue.h"
#include "platform/app/NotificationCenter.h"

#include <QSignalSpy>

using namespace platform;

class TestMainQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asyncRunsLaterNotInside()
    {
        bool ran = false;
        MainQueue::async(this, [&] { ran = true; });
        // Checked straight after the call: async must not run the block inside the call.
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    void delayedCallsFollowTheClock()
    {
        // Work still waiting when a case ends outlives its stack: keep what it touches here.
        QStringList &order = order_;
        // Scheduled out of order on purpose (200 ms, then 100 ms), so the result shows that calls
        // fire by due time, not by call order.
        MainQueue::after(200, this, [&] { order << "b"; });
        MainQueue::after(100, this, [&] { order << "a"; });
        MainQueue::after(1000, this, [&] { order << "late"; });
        // 199 ms is one short of the 200 ms call, so only the 100 ms call is due.
        Clock::advance(199);
        QCoreApplication::processEvents();
        QCOMPARE(order, QStringList { "a" });
        Clock::advance(1);
        QTRY_COMPARE(order, (QStringList { "a", "b" }));
        QCOMPARE(Clock::now(), nuvtest::startTime().addMSecs(200));
    }

    void delayedCallDroppedWhenContextGone()
    {
        bool ran = false;
        auto *screen = new QObject;
        MainQueue::after(50, screen, [&] { ran = true; });
        MainQueue::async(screen, [&] { ran = true; });
        // The context is deleted before either block runs; the clock then passes the 50 ms delay
        // and two loop passes give both blocks a chance to run.
        delete screen;
        Clock::advance(100);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    void timerTicksOnClockTimeUntilStopped()
    {
        Timer timer;
        QSignalSpy ticks(&timer, &Timer::timeout);
        timer.start(1000);
        // 3500 ms at a 1000 ms interval crosses 1000, 2000 and 3000, which makes three ticks.
        Clock::advance(3500);
        QTRY_COMPARE(ticks.count(), 3);
        timer.stop();
        // A running timer would add five ticks here, so the count must stay at 3.
        Clock::advance(5000);
        QCoreApplication::processEvents();
        QCOMPARE(ticks.count(), 3);
    }

    void dispatchGroupNotifiesOnceAllLeft()
    {
        DispatchGroup group;
        int notified = 0;
        group.enter();
        group.enter();
        group.notify(this, [&] { ++notified; });
        // One leave still leaves one enter open, so notify must not fire yet.
        group.leave();
        QCoreApplication::processEvents();
        QCOMPARE(notified, 0);
        group.leave();
        QTRY_COMPARE(notified, 1);
    }

    void notificationObserversEndWithOwner()
    {
        auto &center = NotificationCenter::defaultCenter();
        QVariantMap got;
        auto *owner = new QObject;
        center.addObserver(owner, "didReceiveData", [&](const QVariantMap &info) { got = info; });
        center.post("didReceiveData", { { "SelectedText", "Acme" } });
        // Compared right after post, so delivery is synchronous.
        QCOMPARE(got.value("SelectedText").toString(), QString("Acme"));
        // Deleting the owner must drop its observer, so the next post reaches nobody.
        delete owner;
        got.clear();
        center.post("didReceiveData", { { "SelectedText", "Other" } });
        QVERIFY(got.isEmpty());
        QCOMPARE(center.observerCount("didReceiveData"), 0);
    }

private:
    QStringList order_;
};

NUV_TEST_MAIN(TestMainQueue)
#include "tst_mainqueue.moc"
