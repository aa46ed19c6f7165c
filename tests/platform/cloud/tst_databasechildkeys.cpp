/*
 * Tests observeChildKeys and observeSingleChildKeys, which deliver the list of a node's child keys
 * without the children's values. init gives each test a fresh client, and cleanup drops any second
 * device, resets the Database singleton and turns airplane mode off, so a failing test cannot
 * leave the next one offline. Data is seeded into the hosted store with putHosted, written through
 * the client with the write helper, and read back with hosted. Keys records each delivered list,
 * so a test can check both how many deliveries came and what each one held.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

#include "platform/cloud/LocalCache.h"

using namespace platform::cloud;
using namespace dbtest;

// Observations of the keys of a node's children: the list of companies without their services.
class TestDatabaseChildKeys : public QObject
{
    Q_OBJECT

private:
    // The second client built by otherDevice; it is a member so cleanup can destroy it before
    // Database::resetForTests.
    std::unique_ptr<Database> other_;

    // Collects every delivered list in order; the callback captures this, so the Keys must stay
    // alive while its observation can still fire.
    struct Keys
    {
        QList<QStringList> lists;
        KeysCallback callback()
        {
            return [this](const QStringList &keys) { lists.append(keys); };
        }
        int count() const { return int(lists.size()); }
    };

    // One company with equipment S1, a brand and one service under the given folio; the nesting
    // lets a test tell a keys-only read from a copy of the whole node.
    static QVariantMap company(const QString &folio)
    {
        return { { "Equipos",
            QVariantMap { { "S1",
                QVariantMap { { "Marca", "Frío" },
                    { "Servicios",
                        QVariantMap {
                            { folio, QVariantMap { { "Fecha", "7:3:2019" }, { "ID", "u1" } } } } } } } } } };
    }

    // Waits until the completion reports code 0, then settles, so any key delivery the write
    // causes has already arrived when the caller counts.
    static void write(const DatabaseReference &ref, const QVariant &value)
    {
        Completions done;
        ref.setValue(value, done.make("w"));
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        settle();
    }

    // Each call replaces the previous second client; the returned reference is valid only until
    // the next call or cleanup.
    Database &otherDevice()
    {
        other_ = std::make_unique<Database>(dbtest::otherDeviceOptions());
        return *other_;
    }

    static void airplane(bool on) { platform::Connectivity::instance().setAirplaneMode(on); }

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction()), true); }
    void cleanup()
    {
        other_.reset();
        Database::resetForTests();
        airplane(false);
    }

    void keysInChildOrderAndOnlyWhenTheSetChanges()
    {
        putHosted("/Servicio",
            QVariantMap { { "Zeta", company("JP1") }, { "10", company("JP2") },
                { "Acme S:A:", company("JP3") }, { "9", company("JP4") }, { "acme", company("JP5") } });
        const DatabaseReference servicio = Database::database().reference().child("Servicio");
        Keys keys;
        servicio.observeChildKeys(this, keys.callback());
        // Nothing is delivered inside observeChildKeys; the first list always comes later.
        QCOMPARE(keys.count(), 0); // later, never inside the call
        // Child order, not insertion order: numeric keys first by value ("9" before "10"), then
        // the rest by character order, so "Acme S:A:" and "Zeta" come before "acme".
        QTRY_COMPARE(keys.lists, QList<QStringList>({ { "9", "10", "Acme S:A:", "Zeta", "acme" } }));

        // The client read the keys only: no company's services were copied.
        TreeStore copy;
        // The local cache file is opened as a second store; finding no value at /Servicio shows
        // the key read stored no company data.
        QVERIFY(
            !copy.openFile(LocalCache::fileNameIn(platform::Paths::dataDir()), TreeStore::Options { false }));
        QVERIFY(!copy.value("/Servicio").isValid());

        // Changing a value below an existing child, or adding a grandchild, leaves the key set
        // alone, so the count stays at 1.
        write(servicio.child("Zeta/Equipos/S1/Marca"), "Calor"); // below a child
        write(servicio.child("Zeta/Equipos/S2"), QVariantMap { { "Marca", "X" } });
        QCOMPARE(keys.count(), 1);
        write(servicio.child("Beta"), company("JP6"));
        QCOMPARE(keys.lists.last(), QStringList({ "9", "10", "Acme S:A:", "Beta", "Zeta", "acme" }));
        // Writing an empty QVariant removes child "10", and the next list drops it.
        write(servicio.child("10"), QVariant());
        QCOMPARE(keys.lists.last(), QStringList({ "9", "Acme S:A:", "Beta", "Zeta", "acme" }));
        // One update removes "acme" and creates "Nueva" through a deep path; the set changes once,
        // giving the fourth delivery.
        servicio.updateChildValues({ { "acme", QVariant() }, { "Nueva/Informacion/Ciudad", "León" } });
        QTRY_COMPARE(keys.count(), 4);
        QCOMPARE(keys.lists.last(), QStringList({ "9", "Acme S:A:", "Beta", "Nueva", "Zeta" }));
        settle();
        QCOMPARE(keys.count(), 4); // one atomic update, one delivery
        QCOMPARE(
            hosted("/Servicio").toMap().keys(), QStringList({ "9", "Acme S:A:", "Beta", "Nueva", "Zeta" }));
    }

    // A key that begins with U+FEFF is listed as itself, beside the key without it.
    void aKeyBeginningWithAByteOrderMarkKeepsIt()
    {
        // A one-character string holding U+FEFF, put in front of a key that also exists without
        // it.
        const QString bom(QChar(0xFEFF));
        putHosted("/Servicio", QVariantMap { { bom + "Acme", company("JP1") }, { "Acme", company("JP2") } });
        Keys keys;
        Database::database().reference().child("Servicio").observeChildKeys(this, keys.callback());
        QTRY_COMPARE(keys.count(), 1);
        // Two keys, not one: the leading mark is neither stripped nor merged with "Acme".
        QCOMPARE(keys.lists.first().size(), 2);
        QVERIFY(keys.lists.first().contains(bom + "Acme"));
        QVERIFY(keys.lists.first().contains("Acme"));
    }

    // Rows: a node that does not exist, a node holding a plain value, and the client's own
    // connection status leaf.
    void nodesWithoutChildrenGiveAnEmptyList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("absent") << "QRDatabase";
        QTest::newRow("leaf") << "Version";
        QTest::newRow("client status leaf") << ".info/connected";
    }
    void nodesWithoutChildrenGiveAnEmptyList()
    {
        QFETCH(QString, path);
        // Seeded so the "leaf" row points at a string value rather than an absent node.
        putHosted("/Version", "1.0");
        Keys keys;
        Database::database().reference().child(path).observeSingleChildKeys(this, keys.callback());
        // Exactly one delivery of an empty list, rather than no delivery or an error.
        QTRY_COMPARE(keys.lists, QList<QStringList>({ {} }));
    }

    void singleDeliversOnce()
    {
        putHosted("/Servicio/A", company("JP1"));
        const DatabaseReference servicio = Database::database().reference().child("Servicio");
        Keys keys;
        servicio.observeSingleChildKeys(this, keys.callback());
        QTRY_COMPARE(keys.lists, QList<QStringList>({ { "A" } }));
        // Adding child B would change the set, but the single observation has already ended.
        write(servicio.child("B"), company("JP2"));
        QCOMPARE(keys.count(), 1);
    }

    void invalidReferenceReportsAndDeliversNothing()
    {
        // A key with periods makes the reference invalid, unlike "Acme S:A:" above, which is
        // accepted.
        const DatabaseReference bad
            = Database::database().reference().child("Servicio").childKey("Acme S.A.");
        Keys keys;
        QList<int> errors;
        const ObserverHandle handle
            = bad.observeChildKeys(this, keys.callback(), [&](const CloudError &e) { errors << e.code; });
        bad.observeSingleChildKeys(this, keys.callback(), [&](const CloudError &e) { errors << e.code; });
        // The continuous call returns handle 0, and neither error is reported inside the call.
        QCOMPARE(handle, ObserverHandle(0));
        QVERIFY(errors.isEmpty());
        // Each call reports InvalidPath once, later, and no list is ever delivered.
        QTRY_COMPARE(errors, QList<int>({ CloudError::InvalidPath, CloudError::InvalidPath }));
        QCOMPARE(keys.count(), 0);
    }

    void endsWithItsOwnerOrItsHandle()
    {
        const DatabaseReference servicio = Database::database().reference().child("Servicio");
        Keys beforeFirst, owned, removed, kept;
        auto *early = new QObject;
        // The owner is deleted before the first delivery, so this observation never delivers.
        servicio.observeChildKeys(early, beforeFirst.callback());
        delete early;
        auto *owner = new QObject;
        servicio.observeChildKeys(owner, owned.callback());
        const ObserverHandle handle = servicio.observeChildKeys(this, removed.callback());
        servicio.observeChildKeys(this, kept.callback());
        QTRY_COMPARE(kept.count(), 1);
        QCOMPARE(owned.count(), 1);
        delete owner;
        // After the owner is deleted and this handle is removed, only kept sees the list that
        // includes A.
        servicio.removeObserver(handle);
        write(servicio.child("A"), company("JP1"));
        QCOMPARE(kept.lists.last(), QStringList({ "A" }));
        QCOMPARE(beforeFirst.count(), 0);
        QCOMPARE(owned.count(), 1);
        QCOMPARE(removed.count(), 1);
    }

    void offlineFromTheLocalCopyWithLocalWritesAtOnce()
    {
        putHosted("/Servicio", QVariantMap { { "A", company("JP1") }, { "B", company("JP2") } });
        const DatabaseReference servicio = Database::database().reference().child("Servicio");
        Keys live;
        servicio.observeChildKeys(this, live.callback());
        QTRY_COMPARE(live.count(), 1);

        airplane(true);
        putHosted("/Servicio/Remota", company("JP9")); // out of reach now
        // Backend calls counted before going offline, to show later that offline reads and writes
        // make none.
        const int calls = Database::seam().calls();
        Keys offline;
        servicio.observeSingleChildKeys(this, offline.callback());
        // Answered from the local copy: "Remota", added to the hosted store while offline, is not
        // in the list.
        QTRY_COMPARE(offline.lists, QList<QStringList>({ { "A", "B" } }));

        // A deep write creates company C locally, and the live observer sees the new key at once.
        servicio.child("C/Equipos/S1/Marca").setValue("Nueva"); // a new company, deep inside
        QTRY_COMPARE(live.lists.last(), QStringList({ "A", "B", "C" }));
        servicio.child("A").removeValue();
        QTRY_COMPARE(live.lists.last(), QStringList({ "B", "C" }));
        // A removal deep inside a company whose rest the copy never held keeps the company.
        servicio.child("B/Equipos/S1").removeValue();
        settle();
        QCOMPARE(live.lists.last(), QStringList({ "B", "C" }));
        QCOMPARE(Database::seam().calls(), calls);

        // Another node this client never read waits for the connection.
        Keys waiting;
        // "QRDatabase" was never read by this client, so no local copy can answer for it.
        Database::database().reference().child("QRDatabase").observeSingleChildKeys(this, waiting.callback());
        settle();
        QCOMPARE(waiting.count(), 0);

        // Back online the backend has the last word: B's only equipment went, and B with it.
        airplane(false);
        // The queued writes reach the backend and a fresh list arrives that also holds "Remota",
        // added while offline.
        QTRY_COMPARE(live.lists.last(), QStringList({ "C", "Remota" }));
        // The waiting single observation is answered once the connection returns, with the absent
        // node's empty list.
        QTRY_COMPARE(waiting.lists, QList<QStringList>({ {} }));
        QCOMPARE(hosted("/Servicio").toMap().keys(), QStringList({ "C", "Remota" }));
    }

    void anotherInstancesWritesArriveThroughThePoller()
    {
        putHosted("/Servicio/A", company("JP1"));
        Database &mine = Database::database();
        const DatabaseReference servicio = mine.reference().child("Servicio");
        // A whole copy read earlier and no longer watched must not answer for the keys later.
        Seen whole;
        servicio.observeSingleEvent(this, whole.callback());
        QTRY_COMPARE(whole.count(), 1);

        Database &theirs = otherDevice();
        Completions done;
        // The other client writes B before this client starts observing keys, so the first list
        // already holds it.
        theirs.reference().child("Servicio/B").setValue(company("JP2"), done.make("b"));
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        Keys keys;
        servicio.observeChildKeys(this, keys.callback());
        QTRY_COMPARE(keys.lists, QList<QStringList>({ { "A", "B" } }));

        theirs.reference().child("Servicio/C").setValue(company("JP3"), done.make("c"));
        theirs.reference().child("Servicio/A/Equipos/S1/Marca").setValue("Otra", done.make("a"));
        QTRY_COMPARE(done.codes.size(), 3);
        settle();
        QCOMPARE(keys.count(), 1); // not before this client looks
        // Advancing the test clock by 250 ms lets this client poll and pick up both of the other
        // client's writes in one new list.
        platform::Clock::advance(250);
        QTRY_COMPARE(keys.count(), 2);
        QCOMPARE(keys.lists.last(), QStringList({ "A", "B", "C" }));

        // A deep change inside B leaves the key set unchanged, so even after a poll nothing is
        // delivered.
        theirs.reference().child("Servicio/B/Equipos/S1/Marca").setValue("Otra", done.make("b2"));
        QTRY_COMPARE(done.codes.size(), 4);
        platform::Clock::advance(250);
        settle();
        QCOMPARE(keys.count(), 2);
        theirs.reference().child("Servicio/A").removeValue(done.make("rm"));
        QTRY_COMPARE(done.codes.size(), 5);
        platform::Clock::advance(250);
        // A removal by the other client changes the set and arrives after the next poll.
        QTRY_COMPARE(keys.lists.last(), QStringList({ "B", "C" }));
    }
};

NUV_TEST_MAIN(TestDatabaseChildKeys)
#include "tst_databasechildkeys.moc"
