/*
 * Exercises TreeStore, a path-addressed tree of QVariant values kept in an SQLite file, along with
 * the helpers TreeValue, TreeJson and ChildOrder. init() gives each test its own fresh directory
 * and an open store, and cleanup() drops the store so no connection outlives the test. Tests write
 * through set, update and remove, then read back through value, exists, childKeys and
 * changesSince. They check the path syntax, the value model, how nodes are replaced and pruned,
 * the order of child keys, change delivery to a second connection, and the row and statement
 * counts from stats().
 */
#include "NuvTest.h"

#include "platform/cloud/backend/TreeStore.h"

#include <QSqlQuery>

using namespace platform::cloud;

class TestTreeStore : public QObject
{
    Q_OBJECT

private:
    // Directory holding database.sqlite; tests that reopen the store or open a second connection
    // use the same directory.
    QString dir_;
    // Opened on dir_ by init(). Tests that reopen replace it in place, and cleanup() resets it.
    std::unique_ptr<TreeStore> store_;

    // Sample record mixing text, an int, a nested map of bools and a double, so a round trip can
    // check that each keeps its type. It is built anew on each call.
    static QVariantMap service()
    {
        return QVariantMap { { "Fecha", "07/03/2019" }, { "Hora", "09:05" }, { "ID", 42 },
            { "Tipo", QVariantMap { { "Preventivo", true }, { "Correctivo", false } } }, { "Costo", 12.5 } };
    }

private Q_SLOTS:
    void init()
    {
        // Naming the directory after the running test function gives every test a separate, empty
        // file.
        dir_ = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction())) + "/hosted";
        store_ = std::make_unique<TreeStore>();
        // CloudError tests false on success, so each QVERIFY(!...) on a store call asserts that
        // the call worked.
        QVERIFY(!store_->open(dir_));
    }
    void cleanup() { store_.reset(); }

    void opensInWalMode()
    {
        QVERIFY(QFile::exists(dir_ + "/database.sqlite"));
        QSqlQuery q(store_->connection());
        QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
        QCOMPARE(q.value(0).toString(), QString("wal"));
    }

    void keepsTypesThroughAReopen()
    {
        QVERIFY(!store_->set("/Servicio/ACME/Equipos/S1/Servicios/F1", service()));
        // A new TreeStore on the same directory can only read from disk, so the type checks below
        // test what was stored.
        store_ = std::make_unique<TreeStore>();
        QVERIFY(!store_->open(dir_));
        // The leading slash is optional: a path written with one is read back without it.
        const QVariant v = store_->value("Servicio/ACME/Equipos/S1/Servicios/F1");
        QCOMPARE(v.toMap().value("Fecha").typeId(), QMetaType::QString);
        // Integers come back as qint64. The int 42 in service() reads as LongLong.
        QCOMPARE(v.toMap().value("ID").typeId(), QMetaType::LongLong);
        QCOMPARE(v.toMap().value("Costo").typeId(), QMetaType::Double);
        QCOMPARE(v.toMap().value("Tipo").toMap().value("Preventivo").typeId(), QMetaType::Bool);
        // canonical turns the sample into the form the store returns, so equal compares qint64
        // with qint64 rather than with int.
        QVariant expected;
        QVERIFY(TreeValue::canonical(service(), &expected));
        QVERIFY(TreeValue::equal(v, expected));
        // A path that reaches into a stored map reads a single leaf, so a record written whole can
        // be read field by field.
        QCOMPARE(store_->value("/Servicio/ACME/Equipos/S1/Servicios/F1/Tipo/Correctivo"), QVariant(false));
        QCOMPARE(store_->value("/Servicio/ACME/Equipos/S1/Servicios/F1/Costo"), QVariant(12.5));
    }

    void literalPathsIgnoreEmptySegments()
    {
        // Runs of slashes and the trailing slash collapse, so this writes at Users/u1.
        QVERIFY(!store_->set("//Users///u1/", QVariantMap { { "Nombre", "Ana" } }));
        QCOMPARE(store_->value("/Users/u1/Nombre"), QVariant("Ana"));
        QCOMPARE(store_->value("Users/u1/Nombre/"), QVariant("Ana"));
    }

    // Each row puts a forbidden character, or a "." segment, after the ten-character prefix
    // "/Servicio/".
    void refusesInvalidPathsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot") << "/Servicio/A.B";
        QTest::newRow("hash") << "/Servicio/#1";
        QTest::newRow("dollar") << "/Servicio/$x";
        QTest::newRow("open bracket") << "/Servicio/a[";
        QTest::newRow("close bracket") << "/Servicio/a]";
        QTest::newRow("control char") << QString("/Servicio/a\x01");
        QTest::newRow("tab") << "/Servicio/a\tb";
        QTest::newRow("dot segment") << "/Servicio/./x";
    }
    void refusesInvalidPathsAndWritesNothing()
    {
        QFETCH(QString, path);
        QCOMPARE(store_->set(path, "x").code, int(CloudError::InvalidPath));
        // path.mid(10) strips "/Servicio/" and leaves the bad segment as an update key next to the
        // valid "ok". The whole update must fail.
        QCOMPARE(store_->update("/Servicio", { { "ok", "1" }, { path.mid(10), "2" } }).code,
            int(CloudError::InvalidPath));
        CloudError err;
        // A refused read returns an invalid QVariant and fills the optional error out-parameter.
        QVERIFY(!store_->value(path, &err).isValid());
        QCOMPARE(err.code, int(CloudError::InvalidPath));
        // The root of an empty store has no value.
        QVERIFY(!store_->value("/").isValid());
        // lastChange is still 0 only if no refused call wrote anything, including the valid "ok"
        // entry of the update.
        QCOMPARE(store_->lastChange(), 0);
    }

    // Each row holds a value the store cannot keep: a nested key containing '/', raw bytes, a
    // date, and infinity.
    void refusesValuesOutsideTheModel_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bad key inside") << QVariant(QVariantMap { { "a", QVariantMap { { "b/c", 1 } } } });
        QTest::newRow("binary") << QVariant(QByteArray("x"));
        QTest::newRow("date") << QVariant(QDate(2019, 3, 7));
        QTest::newRow("infinite") << QVariant(qInf());
    }
    void refusesValuesOutsideTheModel()
    {
        QFETCH(QVariant, value);
        // Existing data under /a that a refused write must leave untouched.
        QVERIFY(!store_->set("/a/keep", 1));
        QVERIFY(store_->set("/a", value).isError());
        // The refused set did not replace /a, and keep reads back as qint64.
        QCOMPARE(store_->value("/a"), QVariant(QVariantMap { { "keep", 1LL } }));
    }

    void writesReplaceNodesAndEmptyNodesVanish()
    {
        // Writing below this leaf later turns /a/b/c from text into a map holding d.
        QVERIFY(!store_->set("/a/b/c", "leaf"));
        // A map written where a leaf was, and a leaf where a map was.
        QVERIFY(!store_->set("/a/b/c/d", 1));
        QCOMPARE(store_->value("/a/b/c"), QVariant(QVariantMap { { "d", 1LL } }));
        QVERIFY(!store_->set("/a/b", "flat"));
        QCOMPARE(store_->value("/a"), QVariant(QVariantMap { { "b", "flat" } }));
        // The old subtree under b is gone, not hidden behind the new leaf.
        QVERIFY(!store_->value("/a/b/c/d").isValid());
        // Null and empty maps delete; a parent with no children left is gone.
        QVERIFY(!store_->set("/a/b", QVariantMap {}));
        QVERIFY(!store_->exists("/a"));
        // A map whose only child is an empty map stores nothing, so neither /x/y nor its parent
        // exists afterwards.
        QVERIFY(!store_->set("/x/y", QVariantMap { { "z", QVariantMap {} } }));
        QVERIFY(!store_->exists("/x"));
        QVERIFY(!store_->set("/x/y", 2));
        // Removing the only leaf also prunes the parent it leaves empty.
        QVERIFY(!store_->remove("/x/y"));
        QVERIFY(!store_->exists("/x"));
    }

    // Keys that sort between "a" and "a/" in bytes must not leak into a read of "a".
    void subtreeReadsStayInsideTheirPrefix()
    {
        // Writing at "/" replaces the whole tree. In bytes, "a b", "a!" and "a-" sort after "a"
        // but before "a/", because space, '!' and '-' are below '/'. "a0" and "ab" sort after
        // "a/".
        QVERIFY(!store_->set("/",
            QVariantMap { { "a", QVariantMap { { "in", 1 } } }, { "a b", QVariantMap { { "out", 1 } } },
                { "a!", 2 }, { "a-", 3 }, { "a0", 4 }, { "ab", 5 } }));
        QCOMPARE(store_->value("/a"), QVariant(QVariantMap { { "in", 1LL } }));
        QVERIFY(!store_->remove("/a"));
        // Removing /a leaves all five neighbours, so the delete used the same prefix bound as the
        // read.
        QCOMPARE(store_->value("/").toMap().size(), 5);
    }

    // The skip scan must find every child once, whatever sorts between "K", "K/..." and "K0".
    void childKeysSkipOverEachChild_data()
    {
        QTest::addColumn<QVariant>("tree");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        // A child with its own subtree, so every map child spans several rows that the scan must
        // step past.
        const QVariantMap deep { { "x", QVariantMap { { "y", 1 } } }, { "z", 2 } };
        QTest::newRow("siblings sorting inside a child's range")
            << QVariant(QVariantMap { { "a", deep }, { "a b", deep }, { "a!", 2 }, { "a-", deep },
                   { "a0", 4 }, { "ab", deep }, { "a-0", 5 } })
            << "/n" << QStringList { "a", "a b", "a!", "a-", "a-0", "a0", "ab" };
        QTest::newRow("leaf then map with the same stem")
            << QVariant(QVariantMap { { "k", 1 }, { "k-", deep }, { "k0", deep }, { "k00", 3 } }) << "/n"
            << QStringList { "k", "k-", "k0", "k00" };
        // Keys that look like integers come first in numeric order, and the rest follow in byte
        // order.
        QTest::newRow("integer keys in child order")
            << QVariant(QVariantMap { { "10", deep }, { "9", 1 }, { "-1", deep }, { "B", 2 }, { "a", deep } })
            << "/n" << QStringList { "-1", "9", "10", "B", "a" };
        // At the root, the children are /n, written with tree {q: ...}, and the neighbours /n- and
        // /nn written before it. q lies under n, not under the root.
        QTest::newRow("root") << QVariant(QVariantMap { { "q", deep } }) << "/"
                              << QStringList { "n", "n-", "nn" };
        // A leaf and a path that was never written both give an empty list, not an error.
        QTest::newRow("leaf node has no children") << QVariant(7) << "/n" << QStringList {};
        QTest::newRow("absent node") << QVariant(7) << "/nothing" << QStringList {};
    }
    void childKeysSkipOverEachChild()
    {
        QFETCH(QVariant, tree);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        // Neighbours whose paths share the prefix must stay out.
        QVERIFY(!store_->set("/nn", QVariantMap { { "outside", 1 } }));
        QVERIFY(!store_->set("/n-", 1));
        QVERIFY(!store_->set("/n", tree));
        CloudError error;
        QCOMPARE(store_->childKeys(path, &error), keys);
        QVERIFY(!error);
        // For every path except the root, childKeys must match the sorted keys of a full read of
        // the same node.
        if (path != "/")
            QCOMPARE(store_->childKeys(path), ChildOrder::sorted(store_->value(path).toMap().keys()));
        // An invalid path gives an empty list and sets the error that the previous call left
        // clear.
        QCOMPARE(store_->childKeys("/bad.key", &error), QStringList());
        QCOMPARE(error.code, int(CloudError::InvalidPath));
    }

    // One seek per child: a child with a large subtree costs what a one-leaf child costs.
    void childKeysReadOneRowPerChild()
    {
        QVariantMap big, small;
        // Two children with 200 grandchildren each, so a scan that walked every row would read
        // hundreds of rows instead of three.
        for (int i = 0; i < 200; ++i)
            big.insert(QString("JP%1").arg(i), QVariantMap { { "Fecha", "7:3:2019" }, { "ID", "u1" } });
        small.insert("JP1", QVariantMap { { "Fecha", "7:3:2019" } });
        QVERIFY(!store_->set("/Servicio", QVariantMap { { "A", big }, { "B", small }, { "C", big } }));
        store_->resetStats();
        QCOMPARE(store_->childKeys("/Servicio"), QStringList({ "A", "B", "C" }));
        // One row per child, so the big children A and C cost no more than the one-leaf child B.
        QCOMPARE(store_->stats().rowsRead, 3);
        // The statement count is fixed by the number of children, whatever the size of each
        // child's subtree.
        QCOMPARE(store_->stats().statements, 4);
    }

    void updateIsAtomic()
    {
        QVERIFY(!store_->set("/Users/u1", QVariantMap { { "Folio", 7 }, { "Nombre", "Ana" } }));
        // In one update, Folio is overwritten, the slash key Firma/Texto creates a nested map, and
        // a null QVariant deletes Nombre.
        QVERIFY(!store_->update(
            "/Users/u1", { { "Folio", 8 }, { "Firma/Texto", "abc" }, { "Nombre", QVariant() } }));
        QCOMPARE(store_->value("/Users/u1"),
            QVariant(QVariantMap { { "Folio", 8LL }, { "Firma", QVariantMap { { "Texto", "abc" } } } }));
        // Overlapping entries are refused whole.
        QCOMPARE(store_->update("/Users/u1", { { "Firma", 1 }, { "Firma/Texto", "x" } }).code,
            int(CloudError::InvalidPath));
        // Folio is still 8, so the refused update wrote none of its entries.
        QCOMPARE(store_->value("/Users/u1/Folio"), QVariant(8LL));
    }

    void childOrder()
    {
        // Only plain integers go first in numeric order. "+3", "-0", "0042" and a value past the
        // 32-bit range sort by bytes with the other keys.
        const QStringList keys { "B", "a", "10", "0042", "7", "-1", "2147483648", "-0", "+3", "Ñ" };
        QCOMPARE(ChildOrder::sorted(keys),
            QStringList({ "-1", "7", "10", "+3", "-0", "0042", "2147483648", "B", "a", "Ñ" }));
        // Byte order of the UTF-8 text, which UTF-16 units alone get wrong: a character past U+FFFF
        // (a surrogate pair) sorts after every one below it, U+FFFD included.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA7"); // U+1F527
        const QString replacement = QString::fromUtf8("\xEF\xBF\xBD"); // U+FFFD
        const QString privateUse = QString::fromUtf8("\xEE\x80\x80"); // U+E000
        QCOMPARE(ChildOrder::sorted({ emoji, replacement, privateUse, "z" }),
            QStringList({ "z", privateUse, replacement, emoji }));
        // less is strict: a key is not less than itself, and a proper prefix sorts before any key
        // that extends it.
        QVERIFY(ChildOrder::less(privateUse, emoji));
        QVERIFY(!ChildOrder::less(emoji, replacement));
        QVERIFY(!ChildOrder::less("a", "a"));
        QVERIFY(ChildOrder::less("a", "ab"));
    }

    void jsonText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("object") << QByteArray(R"({"a":{"b":true},"n":3,"x":1.5})")
                                << QVariant(QVariantMap {
                                       { "a", QVariantMap { { "b", true } } }, { "n", 3LL }, { "x", 1.5 } });
        // The top-level JSON value need not be an object, and a quoted number stays text.
        QTest::newRow("bare text") << QByteArray(R"("1.0")") << QVariant("1.0");
        QTest::newRow("bare number") << QByteArray("3") << QVariant(3LL);
        QTest::newRow("bare bool") << QByteArray("false") << QVariant(false);
        // null and an empty object both parse to an invalid QVariant, which is the same value
        // update uses to delete a node.
        QTest::newRow("null") << QByteArray("null") << QVariant();
        QTest::newRow("empty object") << QByteArray("{}") << QVariant();
    }
    void jsonText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariant, value);
        QVariant parsed;
        QString error;
        QVERIFY2(TreeJson::fromText(text, &parsed, &error), qPrintable(error));
        QVERIFY(TreeValue::equal(parsed, value));
        QVariant again;
        // Writing the parsed value out as text and parsing it again must give the same tree.
        QVERIFY(TreeJson::fromText(TreeJson::toText(parsed), &again));
        QVERIFY(TreeValue::equal(again, value));
    }

    void jsonRefusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("broken") << QByteArray("{\"a\":");
        // Anything after one complete value is refused.
        QTest::newRow("two values") << QByteArray("1, 2");
        // Keys inside the JSON follow the same rules as path segments.
        QTest::newRow("bad key") << QByteArray(R"({"a.b":1})");
        // Empty input is refused rather than read as null.
        QTest::newRow("empty") << QByteArray("");
    }
    void jsonRefusals()
    {
        QFETCH(QByteArray, text);
        QVariant parsed;
        QString error;
        QVERIFY(!TreeJson::fromText(text, &parsed, &error));
        // Every refusal also fills the error text.
        QVERIFY(!error.isEmpty());
    }

    void changeLogReachesASecondConnection()
    {
        // A second connection on the same directory sees the first store's writes only through the
        // shared file.
        TreeStore other;
        QVERIFY(!other.open(dir_));
        // The position is taken before the writes, so changesSince returns only what follows it.
        const qint64 start = other.lastChange();
        QVERIFY(!store_->set("/Version", "1.1"));
        QVERIFY(!store_->update("/Users/u1", { { "A", 1 }, { "B", 2 } }));
        QVERIFY(!store_->set("/Version", "1.2"));
        qint64 latest = 0;
        bool complete = false;
        // Each changed path appears once, in first-write order: /Version, set twice, is listed
        // once, and the update lists each of its leaves.
        QCOMPARE(other.changesSince(start, &latest, &complete),
            QStringList({ "/Version", "/Users/u1/A", "/Users/u1/B" }));
        // complete means the log still held every change since start.
        QVERIFY(complete);
        QCOMPARE(latest, other.lastChange());
        QCOMPARE(other.value("/Version"), QVariant("1.2"));
        // Asking again from latest returns nothing new.
        QVERIFY(other.changesSince(latest, &latest).isEmpty());
    }

    void prunedChangeLogAsksForAFullReread()
    {
        // 5000 writes inside one transaction cycle over ten leaves, enough that the log no longer
        // reaches back to position 1.
        QVERIFY(!store_->begin());
        for (int i = 0; i < 5000; ++i)
            QVERIFY(!store_->set(QString("/n/%1").arg(i % 10), i));
        QVERIFY(!store_->commit());
        qint64 latest = 0;
        bool complete = true;
        // From position 1 the log is incomplete, which tells the caller to reread everything.
        // latest still gives the newest position to resume from.
        store_->changesSince(1, &latest, &complete);
        QVERIFY(!complete);
        QCOMPARE(latest, store_->lastChange());
        // A position five changes back is still in the log.
        store_->changesSince(latest - 5, &latest, &complete);
        QVERIFY(complete);
    }

    void unreadableFileIsReportedAndLeftAlone()
    {
        // The store is closed first so its files can be replaced.
        store_.reset();
        const QString file = dir_ + "/database.sqlite";
        QFile::remove(file);
        // The WAL and shared-memory side files are removed too, so open sees only the unreadable
        // main file.
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        const QByteArray garbage(4096, 'x');
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        TreeStore store;
        const CloudError err = store.open(dir_);
        // open reports Unavailable with the file name in the message and leaves the store closed.
        // Writes then fail with the same code.
        QCOMPARE(err.code, int(CloudError::Unavailable));
        QVERIFY(err.message.contains("database.sqlite"));
        QVERIFY(!store.isOpen());
        QCOMPARE(store.set("/a", 1).code, int(CloudError::Unavailable));
        // The file holds exactly the bytes written, so open neither rewrote nor replaced it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }

    void countsWork()
    {
        QVERIFY(!store_->set("/a", QVariantMap { { "x", 1 }, { "y", 2 } }));
        store_->resetStats();
        store_->value("/a");
        // Reading /a, which has two leaves, reads exactly two rows.
        QCOMPARE(store_->stats().rowsRead, 2);
        QVERIFY(store_->stats().statements >= 2);
    }
};

NUV_TEST_MAIN(TestTreeStore)
#include "tst_treestore.moc"
