/*
 * Exercises the database client with the connection switched off through the shared Connectivity
 * singleton, checking the local copy, the queue of waiting writes and what reaches the hosted
 * store once the connection returns. Each test starts from freshClient and ends with
 * Database::resetForTests() and the connection restored, so no test inherits queued writes or
 * airplane mode. Seen collects delivered values and Completions records labels and codes, showing
 * both the order of completions and that none runs while offline, while hosted() and putHosted()
 * act on the backend directly.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

using namespace platform::cloud;
using namespace dbtest;

// Airplane mode: writes land in the local copy at once and wait, in order, for the connection;
// reads are answered from the copy or wait for the backend.
class TestDatabaseOffline : public QObject
{
    Q_OBJECT

private:
    // Toggles the process-wide connectivity state; cleanup() turns it off again so a failing test
    // cannot leave the next one offline.
    static void airplane(bool on) { platform::Connectivity::instance().setAirplaneMode(on); }

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup()
    {
        Database::resetForTests();
        airplane(false);
    }

    void writesWaitAndAreSentInOrder()
    {
        const DatabaseReference root = Database::database().reference();
        Seen seen;
        root.child("Users/u1").observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        airplane(true);

        Completions done;
        root.child("Users/u1/Folio").setValue("1", done.make("first"));
        root.child("Users/u1")
            .updateChildValues({ { "Folio", "2" }, { "Prefix", "JP" } }, done.make("second"));
        root.child("Users/u1/Prefix").removeValue(done.make("third"));
        // The three queued writes fold into the local copy in order: Folio 1, then Folio 2 with
        // Prefix JP, then Prefix removed, leaving only Folio 2.
        QTRY_COMPARE(seen.values().last(), QVariant(QVariantMap { { "Folio", "2" } }));
        settle();
        QVERIFY(done.codes.isEmpty());
        QVERIFY(!hosted("/Users").isValid());
        // Each call is one pending write, so the two-child update counts once: three in all.
        QCOMPARE(Database::database().pendingWriteCount(), 3);

        airplane(false);
        // Completions fire only on reconnection and in the order the writes were made.
        QTRY_COMPARE(done.labels, QStringList({ "first", "second", "third" }));
        QCOMPARE(done.codes, QList<int>({ 0, 0, 0 }));
        QCOMPARE(hosted("/Users/u1"), QVariant(QVariantMap { { "Folio", "2" } }));
        QCOMPARE(Database::database().pendingWriteCount(), 0);
    }

    void waitingWritesSurviveARestart()
    {
        freshClient("restart", true);
        airplane(true);
        Completions done;
        Database::database()
            .reference()
            .child("Users/u1/Folio")
            .setValue("8", done.make("lost with the process"));
        Database::database().reference().child("Users/u1/Nombre").setValue("Ana");
        QTRY_COMPARE(Database::database().pendingWriteCount(), 2);

        // The process ends; a new one starts on the same data directory, still offline.
        Database::resetForTests();
        // Persistence is switched on again before the first database() call, so the new client
        // starts with both queued writes reloaded rather than an empty queue.
        Database::setPersistenceEnabled(true);
        QCOMPARE(Database::database().pendingWriteCount(), 2);
        Seen seen;
        Database::database().reference().child("Users/u1/Folio").observeSingleEvent(this, seen.callback());
        QTRY_COMPARE(seen.values(), QVariantList({ "8" }));
        QVERIFY(!hosted("/Users").isValid());

        airplane(false);
        QTRY_COMPARE(hosted("/Users/u1"), QVariant(QVariantMap { { "Folio", "8" }, { "Nombre", "Ana" } }));
        QCOMPARE(Database::database().pendingWriteCount(), 0);
        // The write reaches the backend, but its completion belonged to the ended process and is
        // never called.
        QVERIFY(done.codes.isEmpty());
    }

    void withoutPersistenceNothingIsKeptOnDisk()
    {
        airplane(true);
        Database::database().reference().child("Version").setValue("1");
        QTRY_COMPARE(Database::database().pendingWriteCount(), 1);
        Database::resetForTests();
        QCOMPARE(Database::database().pendingWriteCount(), 0);
        // Without persistence the queue lived only in memory: the reset drops it and the cache
        // file does not exist.
        QVERIFY(!QFile::exists(platform::Paths::dataDir() + "/cloud-cache.sqlite"));
    }

    void singleReadOfflineFromTheLocalCopy()
    {
        putHosted("/Version", "1.0");
        const DatabaseReference version = Database::database().reference().child("Version");
        Seen online;
        version.observeSingleEvent(this, online.callback());
        QTRY_COMPARE(online.values(), QVariantList({ "1.0" }));

        airplane(true);
        putHosted("/Version", "2.0"); // out of reach now
        // The seam's call count is taken after going offline; equal afterwards, it shows the
        // answer came from the local copy, which still holds 1.0 while the backend holds 2.0.
        const int calls = Database::seam().calls();
        Seen offline;
        version.observeSingleEvent(this, offline.callback());
        QTRY_COMPARE(offline.values(), QVariantList({ "1.0" }));
        QCOMPARE(Database::seam().calls(), calls);
    }

    void singleReadOfflineWaitsWithoutACopy()
    {
        putHosted("/Users/u1/Folio", "41");
        airplane(true);
        Seen seen;
        Database::database().reference().child("Users/u1/Folio").observeSingleEvent(this, seen.callback());
        // A local write elsewhere does not make this path known.
        Database::database().reference().child("Users/u2/Folio").setValue("1");
        settle();
        // With no local copy of the path, the single read waits instead of answering; only
        // reconnection delivers 41.
        QCOMPARE(seen.count(), 0);
        airplane(false);
        QTRY_COMPARE(seen.values(), QVariantList({ "41" }));
    }

    void observationOfflineStartsFromALocalWrite()
    {
        airplane(true);
        const DatabaseReference folio = Database::database().reference().child("Users/u1/Folio");
        Seen seen;
        folio.observe(this, seen.callback());
        settle();
        // No copy yet, so nothing is delivered until the local write below gives the path a value.
        QCOMPARE(seen.count(), 0);
        folio.setValue("3");
        QTRY_COMPARE(seen.values(), QVariantList({ "3" }));
    }

    void reconnectionBringsOtherWritesToObservers()
    {
        putHosted("/Users/u1/Folio", "1");
        const DatabaseReference folio = Database::database().reference().child("Users/u1/Folio");
        Seen seen;
        folio.observe(this, seen.callback());
        QTRY_COMPARE(seen.values(), QVariantList({ "1" }));
        airplane(true);
        putHosted("/Users/u1/Folio", "5"); // another device, meanwhile
        // Moving the clock on while offline brings no new value; the other device's 5 reaches the
        // observer only after reconnection.
        platform::Clock::advance(1000);
        settle();
        QCOMPARE(seen.count(), 1);
        airplane(false);
        QTRY_COMPARE(seen.values(), QVariantList({ "1", "5" }));
    }

    void unreadableHostedFileActsAsNoConnection()
    {
        QDir().mkpath(platform::Paths::hostedDir());
        const QString file = platform::Paths::hostedDir() + "/database.sqlite";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        Seen connected;
        Database::database().reference().child(".info/connected").observe(this, connected.callback());
        // An unreadable hosted file reads as disconnected: the write waits in the queue with no
        // completion, and the file's bytes are left as they were.
        QTRY_COMPARE(connected.values(), QVariantList({ false }));
        Completions done;
        Database::database().reference().child("Version").setValue("1", done.make("w"));
        settle();
        QVERIFY(done.codes.isEmpty());
        QCOMPARE(Database::database().pendingWriteCount(), 1);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(4096, 'x'));
    }

    void offlineWriteOverUnknownParentKeepsOtherChildrenOnReconnection()
    {
        // The backend holds Nombre beside Folio while this client has no copy of Users/u1; the
        // queued child write must replace only Folio.
        putHosted("/Users/u1", QVariantMap { { "Nombre", "Ana" }, { "Folio", "1" } });
        airplane(true);
        Completions done;
        Database::database().reference().child("Users/u1/Folio").setValue("2", done.make("w"));
        airplane(false);
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        QCOMPARE(hosted("/Users/u1"), QVariant(QVariantMap { { "Nombre", "Ana" }, { "Folio", "2" } }));
    }
};

NUV_TEST_MAIN(TestDatabaseOffline)
#include "tst_databaseoffline.moc"
