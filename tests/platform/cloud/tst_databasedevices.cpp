#include "NuvTest.h"

#include "DatabaseTestSupport.h"

using namespace platform::cloud;
using namespace dbtest;

// Several devices (each its own client and data directory) on one hosted directory.
class TestDatabaseDevices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Database> other_;

    // Another device that only polls (it does not watch the hosted files), or one that watches
    // them with a slow poll besides, as the application does.
    Database &otherDevice(bool watching = false)
    {
        Database::Options options = dbtest::otherDeviceOptions();
        options.pollIntervalMs = 250;
        options.watchedPollIntervalMs = watching ? 60 * 60 * 1000 : 0;
        other_ = std::make_unique<Database>(options);
        return *other_;
    }

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup()
    {
        other_.reset();
        Database::resetForTests();
    }

    void aWriteReachesTheOtherDevicesObserverWithinAPoll()
    {
        Database &mine = Database::database();
        Database &theirs = otherDevice();
        Seen seen;
        theirs.reference().child("Version").observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        QVERIFY(!seen.snapshots.first().exists());

        Completions done;
        mine.reference().child("Version").setValue("1.1", done.make("w"));
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        settle();
        QCOMPARE(seen.count(), 1); // not before the other device looks
        platform::Clock::advance(250);
        QTRY_COMPARE(seen.values(), QVariantList({ QVariant(), "1.1" }));

        // And back, for a node observed from above.
        Seen mineSeen;
        mine.reference().child("Users").observe(this, mineSeen.callback());
        QTRY_COMPARE(mineSeen.count(), 1);
        theirs.reference().child("Users/u9/Folio").setValue("3");
        QTRY_COMPARE(theirs.pendingWriteCount(), 0);
        platform::Clock::advance(250);
        QTRY_COMPARE(mineSeen.count(), 2);
        QCOMPARE(mineSeen.snapshots.last().childSnapshot("u9/Folio").toString(), QString("3"));
    }

    // A device that watches the hosted files hears of every other writer at once, with no time
    // passing for a poll: this process's other client, and a writer of the file itself (another
    // process, cloudctl).
    void aWatchingDeviceHearsOfOtherWritersWithoutPolling()
    {
        Database &mine = Database::database();
        Database &theirs = otherDevice(true);
        Seen seen;
        theirs.reference().child("Version").observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);

        mine.reference().child("Version").setValue("1.1");
        QTRY_COMPARE(seen.values(), QVariantList({ QVariant(), "1.1" }));
        putHosted("/Version", "1.2");
        QTRY_COMPARE(seen.values(), QVariantList({ QVariant(), "1.1", "1.2" }));
        putHosted("/Version", QVariant());
        QTRY_COMPARE(seen.values(), QVariantList({ QVariant(), "1.1", "1.2", QVariant() }));
    }

    void writesThatChangeNothingForAnObserverAreNotDelivered()
    {
        Database &theirs = otherDevice();
        Seen seen;
        theirs.reference().child("Users/u1").observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        putHosted("/Users/u2/Folio", "1"); // elsewhere
        putHosted("/Users/u1", QVariant()); // deleting what is absent
        platform::Clock::advance(250);
        settle();
        QCOMPARE(seen.count(), 1);
    }

    void aBusyBackendDelaysWritesWithoutLosingThem()
    {
        Database::Options options;
        options.hostedDir = platform::Paths::hostedDir();
        options.dataDir = platform::Paths::dataDir() + "/busy-device";
        options.busyTimeoutMs = 20;
        Database device(options);
        auto blocker = std::make_unique<TreeStore>();
        QVERIFY(!blocker->open(platform::Paths::hostedDir()));
        QVERIFY(!blocker->begin()); // another process holds the write lock

        Completions done;
        device.reference().child("Users/u1/Folio").setValue("1", done.make("first"));
        device.reference().child("Users/u1/Folio").setValue("2", done.make("second"));
        settle();
        QVERIFY(done.codes.isEmpty());
        QCOMPARE(device.pendingWriteCount(), 2);

        blocker->rollback();
        blocker.reset();
        platform::Clock::advance(250);
        QTRY_COMPARE(done.labels, QStringList({ "first", "second" }));
        QCOMPARE(done.codes, QList<int>({ 0, 0 }));
        QCOMPARE(hosted("/Users/u1/Folio"), QVariant("2"));
    }

    void aLongBurstOfChangesStillEndsOnTheRightValue()
    {
        Database &theirs = otherDevice();
        Seen seen;
        theirs.reference().child("Estadisticas/Anual/2019").observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        {
            // More changes than the feed keeps: the client must read its nodes afresh.
            TreeStore store;
            QVERIFY(!store.open(platform::Paths::hostedDir()));
            QVERIFY(!store.begin());
            for (int i = 0; i < 6000; ++i)
                QVERIFY(!store.set(QString("/Ruido/%1").arg(i % 50), i));
            QVERIFY(!store.set("/Estadisticas/Anual/2019/Marzo", 12));
            QVERIFY(!store.commit());
        }
        platform::Clock::advance(250);
        QTRY_COMPARE(seen.count(), 2);
        QCOMPARE(seen.snapshots.last().childSnapshot("Marzo").number(), 12.0);
    }
};

NUV_TEST_MAIN(TestDatabaseDevices)
#include "tst_databasedevices.moc"
