/*
 * Checks how DatabaseReference builds paths and how DataSnapshot reads them. childKey() takes one
 * segment as data and must reject any value that could change the depth or hold a reserved
 * character, while child() parses a literal path with slashes; both yield a reference whose
 * isValid() says whether it may be used. An invalid reference fails every operation later, through
 * its callbacks, with CloudError::InvalidPath, and taints everything derived from it. The snapshot
 * tests fix the order of children and the neutral values of mistyped getters.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

using namespace platform::cloud;
using namespace dbtest;

// Paths built from data go through childKey(): a bad value must never reach a shorter or deeper
// node, and must never abort.
class TestDatabaseReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup() { Database::resetForTests(); }

    // Accepted keys may hold any printable text, spaces and a trailing colon; rejected ones are
    // empty or hold a slash, dot, #, $, a bracket, a control character or too many bytes.
    void childKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("company") << "Refrigeración Ñandú 2" << true;
        QTest::newRow("serial") << "SN-0042_x" << true;
        QTest::newRow("scanned url-ish") << "https:" << true;
        QTest::newRow("spaces only") << "   " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "ACME/Equipos" << false;
        QTest::newRow("lone slash") << "/" << false;
        QTest::newRow("dot") << "S.A. de C.V." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("hash") << "#12" << false;
        QTest::newRow("dollar") << "$ref" << false;
        QTest::newRow("open bracket") << "a[0" << false;
        QTest::newRow("close bracket") << "a]" << false;
        QTest::newRow("newline") << "a\nb" << false;
        QTest::newRow("nul") << QString(QChar(0)) << false;
        QTest::newRow("delete char") << QString("a") + QChar(0x7f) << false;
        QTest::newRow("C1 next line") << QString("a") + QChar(0x85) + "b" << false;
        // The hosted store's limit is in UTF-8 bytes; the administration tool applies the same one.
        QTest::newRow("768 bytes") << QString(384, QChar(0xF1)) << true;
        QTest::newRow("769 bytes") << QString(384, QChar(0xF1)) + "k" << false;
    }
    void childKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        const DatabaseReference ref = Database::database().reference().child("Servicio").childKey(key);
        QCOMPARE(ref.isValid(), valid);
        Completions done;
        if (valid) {
            ref.setValue(QVariantMap { { "Marca", "Frío" } }, done.make("set"));
            QTRY_COMPARE(done.codes, QList<int>({ 0 }));
            // Exactly one level below "Servicio", under the key as given.
            QCOMPARE(hosted("/Servicio").toMap().keys(), QStringList({ key }));
            // key() returns the text as given, with no escaping.
            QCOMPARE(ref.key(), key);
            return;
        }
        // Invalid path: three writes and two reads are attempted; each must report InvalidPath
        // through its own callback, and none may deliver data or queue anything.
        int delivered = 0;
        QList<int> errors;
        ref.setValue(QVariantMap { { "Marca", "Frío" } }, done.make("set"));
        ref.child("Equipos").updateChildValues({ { "S1/Marca", "x" } }, done.make("update"));
        ref.removeValue(done.make("remove"));
        const ObserverHandle handle = ref.observe(
            this, [&](const DataSnapshot &) { ++delivered; },
            [&](const CloudError &e) { errors.append(e.code); });
        ref.observeSingleEvent(
            this, [&](const DataSnapshot &) { ++delivered; },
            [&](const CloudError &e) { errors.append(e.code); });
        // observe() on an invalid reference returns handle 0 rather than a live registration.
        QCOMPARE(handle, ObserverHandle(0));
        // Never inside the call.
        QVERIFY(done.codes.isEmpty() && errors.isEmpty());
        QTRY_COMPARE(done.codes, QList<int>(3, CloudError::InvalidPath));
        QTRY_COMPARE(errors, QList<int>(2, CloudError::InvalidPath));
        settle();
        QCOMPARE(delivered, 0);
        QVERIFY(!hosted("/").isValid());
        QCOMPARE(Database::database().pendingWriteCount(), 0);
        // Nothing further down an invalid reference becomes valid again.
        QVERIFY(!ref.childKey("ok").isValid());
        QVERIFY(!ref.child("ok").isValid());
        QVERIFY(!ref.parent().isValid());
    }

    // Literal paths drop empty segments and a leading slash, and the empty path is the root; a dot
    // anywhere is refused except in a leading .info segment, and an invalid reference reports an
    // empty path().
    void literalPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("plain") << "Users/u1/Folio"
                               << "/Users/u1/Folio";
        QTest::newRow("leading slash") << "/Version"
                                       << "/Version";
        QTest::newRow("empty segments") << "//Servicio///ACME/"
                                        << "/Servicio/ACME";
        QTest::newRow("empty") << ""
                               << "/";
        QTest::newRow("status") << ".info/connected"
                                << "/.info/connected";
        QTest::newRow("dot segment") << "Servicio/./ACME"
                                     << "";
        QTest::newRow("dot inside") << "Servicio/A.B"
                                    << "";
        QTest::newRow("status deeper") << "Users/.info"
                                       << "";
    }
    void literalPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, normalized);
        const DatabaseReference ref = Database::database().reference().child(path);
        // The data rows use an empty normalized path to mark an invalid reference.
        QCOMPARE(ref.isValid(), !normalized.isEmpty());
        QCOMPARE(ref.path(), normalized);
    }

    void statusNodeIsReadOnly()
    {
        Completions done;
        // The status node is for reading only; a write there fails through the completion instead
        // of changing it.
        Database::database().reference().child(".info/connected").setValue(false, done.make("set"));
        QTRY_COMPARE(done.codes, QList<int>({ CloudError::InvalidPath }));
    }

    void childrenComeInTheDocumentedOrder()
    {
        const DatabaseReference ref = Database::database().reference().child("Lista");
        QVariantMap map;
        // Keys are inserted in a scrambled order; QVariantMap itself keeps them in plain text
        // order.
        for (const char *k : { "0042", "-1", "7", "10", "a", "B" })
            map.insert(k, true);
        ref.setValue(map);
        Seen seen;
        ref.observeSingleEvent(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        const DataSnapshot s = seen.snapshots.first();
        // Expected: -1, 7 and 10 in numeric order, where text order would put 10 before 7, then
        // 0042, then B before a since uppercase sorts before lowercase.
        QCOMPARE(s.childKeys(), QStringList({ "-1", "7", "10", "0042", "B", "a" }));
        QStringList fromChildren;
        for (const DataSnapshot &c : s.children())
            fromChildren << c.key();
        // children() must walk the same order as childKeys().
        QCOMPARE(fromChildren, s.childKeys());
        QCOMPARE(s.childrenCount(), 6);
    }

    void snapshotReadsTypedValues()
    {
        const DatabaseReference ref = Database::database().reference().child("Servicio/ACME");
        ref.setValue(QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "León" } } },
            { "Equipos", QVariantMap { { "S1", QVariantMap { { "Activo", true }, { "Horas", 12.5 } } } } } });
        Seen seen;
        ref.observeSingleEvent(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        const DataSnapshot s = seen.snapshots.first();
        QCOMPARE(s.key(), QString("ACME"));
        QVERIFY(s.hasChild("Equipos/S1"));
        // hasChild() normalizes its path like child(): extra slashes are ignored, and a dotted
        // segment simply answers false.
        QVERIFY(s.hasChild("/Equipos//S1/"));
        QVERIFY(!s.hasChild("Equipos/S2"));
        QVERIFY(!s.hasChild("Equipos/S1.x"));
        QCOMPARE(s.childSnapshot("Informacion/Ciudad").toString(), QString("León"));
        QVERIFY(s.childSnapshot("Equipos/S1/Activo").toBool());
        QCOMPARE(s.childSnapshot("Equipos/S1/Horas").number(), 12.5);
        // A getter of the wrong type answers its neutral value.
        QCOMPARE(s.childSnapshot("Equipos/S1/Activo").toString(), QString());
        QVERIFY(!s.childSnapshot("Informacion/Ciudad").toBool());
        QVERIFY(!s.childSnapshot("Informacion/Nada").exists());
    }
};

NUV_TEST_MAIN(TestDatabaseReference)
#include "tst_databasereference.moc"
