/*
 * Tests observe, observeSingleEvent and setValue, including when their callbacks run. init gives
 * each test a fresh client, and cleanup resets the Database singleton. The write helper waits for
 * the completion and then settles, so counts checked after it include every delivery the write
 * caused. Database::seam() lets a test hold, fail or count backend calls, and Seen records each
 * delivered snapshot.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

using namespace platform::cloud;
using namespace dbtest;

class TestDatabaseObserve : public QObject
{
    Q_OBJECT

private:
    // Writes and waits for the backend's commit, so that any delivery it causes has happened.
    void write(const DatabaseReference &ref, const QVariant &value)
    {
        Completions done;
        ref.setValue(value, done.make("w"));
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        settle();
    }

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup() { Database::resetForTests(); }

    void deliversFirstValueThenEachRealChange()
    {
        putHosted("/Users/u1", QVariantMap { { "Folio", "41" }, { "Nombre", "Ana" } });
        const DatabaseReference root = Database::database().reference();
        const DatabaseReference folio = root.child("Users/u1/Folio");
        Seen seen;
        folio.observe(this, seen.callback());
        // Nothing is delivered inside observe; the first value comes later.
        QCOMPARE(seen.count(), 0);
        QTRY_COMPARE(seen.values(), QVariantList({ "41" }));
        QCOMPARE(seen.snapshots.first().key(), QString("Folio"));

        write(folio, "42");
        QCOMPARE(seen.values(), QVariantList({ "41", "42" }));
        // Rewriting the same value, writing a sibling, and writing an unrelated node cause no
        // delivery, so the count stays at 2.
        write(folio, "42"); // changes nothing
        write(root.child("Users/u1/Nombre"), "Eva"); // a sibling
        write(root.child("Users/u2/Folio"), "7"); // elsewhere
        QCOMPARE(seen.count(), 2);
        // A write above the node that changes its value is delivered, here as "43".
        write(root.child("Users/u1"), QVariantMap { { "Folio", "43" } }); // above
        QCOMPARE(seen.values().last(), QVariant("43"));
        // Deleting an ancestor gives a fourth delivery, a snapshot that does not exist.
        write(root.child("Users"), QVariant()); // above, deleting
        QCOMPARE(seen.count(), 4);
        QVERIFY(!seen.snapshots.last().exists());
    }

    void writesBelowAnObservedNodeCount()
    {
        const DatabaseReference company = Database::database().reference().child("Servicio/ACME");
        Seen seen;
        company.observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        QVERIFY(!seen.snapshots.first().exists());
        // A write several levels below the observed node creates it and counts as a change.
        write(company.child("Equipos/S1/Servicios/JP0042/Fecha"), "07/03/2019");
        QCOMPARE(seen.count(), 2);
        QVERIFY(seen.snapshots.last().hasChild("Equipos/S1/Servicios/JP0042"));
        // S1 already exists, so "S1/Marca" merges into it while S2 is new, leaving two children
        // under Equipos.
        company.child("Equipos").updateChildValues({ { "S1/Marca", "Frío" }, { "S2/Marca", "Calor" } });
        QTRY_COMPARE(seen.count(), 3);
        QCOMPARE(seen.snapshots.last().childSnapshot("Equipos").childrenCount(), 2);
        settle();
        QCOMPARE(seen.count(), 3); // one atomic update, one delivery
    }

    void noDeliveryAfterRemovalOrOwnerGone()
    {
        const DatabaseReference version = Database::database().reference().child("Version");
        Seen removed, owned, kept;
        const ObserverHandle handle = version.observe(this, removed.callback());
        auto *owner = new QObject;
        version.observe(owner, owned.callback());
        version.observe(this, kept.callback());
        QTRY_COMPARE(kept.count(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(owned.count(), 1);

        // The handle removes only its own observation, and deleting the owner ends only the one it
        // owns.
        version.removeObserver(handle);
        delete owner;
        write(version, "2.0");
        QCOMPARE(kept.count(), 2);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(owned.count(), 1);

        // Removes the remaining observation too, so the next write reaches none.
        version.removeAllObservers();
        write(version, "3.0");
        QCOMPARE(kept.count(), 2);
    }

    void ownerDestroyedBeforeFirstDelivery()
    {
        auto *owner = new QObject;
        int delivered = 0;
        Database::database().reference().child("Version").observe(
            owner, [&](const DataSnapshot &) { ++delivered; });
        // Deleted before the first delivery, so the callback never runs.
        delete owner;
        settle();
        QCOMPARE(delivered, 0);
    }

    void callbacksNeverRunInsideTheCall()
    {
        const DatabaseReference ref = Database::database().reference().child("Version");
        // Stays true until the three calls have returned, so a callback that ran inside one of
        // them would fail its QVERIFY.
        bool inCall = true;
        QStringList order;
        ref.setValue("1.0", [&](const CloudError &) {
            QVERIFY(!inCall);
            order << "completion";
        });
        ref.observe(this, [&](const DataSnapshot &) {
            QVERIFY(!inCall);
            order << "observe";
        });
        ref.observeSingleEvent(this, [&](const DataSnapshot &) {
            QVERIFY(!inCall);
            order << "single";
        });
        QVERIFY(order.isEmpty());
        inCall = false;
        QTRY_COMPARE(order.size(), 3);
    }

    void localWritesShowBeforeTheBackendCommits()
    {
        const DatabaseReference ref = Database::database().reference().child("Users/u1/Folio");
        Seen seen;
        ref.observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        // Holding stops the backend from committing, so only the local copy can show the new
        // value.
        Database::seam().setHolding(true);
        Completions done;
        ref.setValue("5", done.make("w"));
        QTRY_COMPARE(seen.values().last(), QVariant("5"));
        settle();
        QVERIFY(done.codes.isEmpty());
        Database::seam().release();
        // release() does not run the completion itself; it runs later from the event loop.
        QVERIFY(done.codes.isEmpty()); // still later, not inside release()
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
    }

    void singleEventDeliversOnce()
    {
        const DatabaseReference ref = Database::database().reference().child("Version");
        Seen seen;
        ref.observeSingleEvent(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        write(ref, "9");
        QCOMPARE(seen.count(), 1);
    }

    void connectedStatusFollowsAirplaneMode()
    {
        Seen seen;
        Database::database().reference().child(".info/connected").observe(this, seen.callback());
        // Online at the start, so the first value is true.
        QTRY_COMPARE(seen.values(), QVariantList({ true }));
        platform::Connectivity::instance().setAirplaneMode(true);
        QTRY_COMPARE(seen.values(), QVariantList({ true, false }));
        Seen once;
        Database::database().reference().child(".info/connected").observeSingleEvent(this, once.callback());
        // A single read made while offline reports false.
        QTRY_COMPARE(once.values(), QVariantList({ false }));
        platform::Connectivity::instance().setAirplaneMode(false);
        QTRY_COMPARE(seen.values(), QVariantList({ true, false, true }));
    }

    void refusedWriteIsUndoneLocally()
    {
        putHosted("/Users/u1/Folio", "10");
        const DatabaseReference ref = Database::database().reference().child("Users/u1/Folio");
        Seen seen;
        ref.observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        const int callsBefore = Database::seam().calls();
        // Only the next backend call is refused; later calls go through.
        Database::seam().failNext(CloudError::make(CloudError::PermissionDenied, "denied"));
        Completions done;
        ref.setValue("11", done.make("w"));
        QTRY_COMPARE(done.codes, QList<int>({ CloudError::PermissionDenied }));
        QCOMPARE(hosted("/Users/u1/Folio"), QVariant("10"));
        // The copy showed "11" for a moment or not at all; either way it ends on the backend's value.
        QTRY_COMPARE(seen.values().last(), QVariant("10"));
        // Exactly one backend call for the refused write, so it was not retried.
        QCOMPARE(Database::seam().calls(), callsBefore + 1);
        // A later write to the same node still succeeds after the refusal.
        write(ref, "12");
        QCOMPARE(hosted("/Users/u1/Folio"), QVariant("12"));
    }

    void refusedSingleRead()
    {
        Database::seam().failNext(CloudError::make(CloudError::Unavailable, "down"));
        QList<int> errors;
        int delivered = 0;
        Database::database().reference().child("Version").observeSingleEvent(
            this, [&](const DataSnapshot &) { ++delivered; }, [&](const CloudError &e) { errors << e.code; });
        QTRY_COMPARE(errors, QList<int>({ CloudError::Unavailable }));
        settle();
        QCOMPARE(delivered, 0);
    }

    void completionDroppedWithItsContext()
    {
        auto *context = new QObject;
        bool ran = false;
        Database::database().reference().child("Version").setValue(
            "1", [&](const CloudError &) { ran = true; }, context);
        delete context;
        settle();
        QVERIFY(!ran);
        // The value still reaches the backend although its completion never ran.
        QCOMPARE(hosted("/Version"), QVariant("1"));
    }
};

NUV_TEST_MAIN(TestDatabaseObserve)
#include "tst_databaseobserve.moc"
