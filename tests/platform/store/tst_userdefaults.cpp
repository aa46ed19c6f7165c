/*
 * Tests UserDefaults, the shared store from UserDefaults::standard(), whose values are saved as a
 * property list at its filePath(). Values are checked before and after synchronize and reload,
 * typed reads must answer nothing for other types, and values that cannot be saved are refused
 * with a warning. Changes made in one turn of the event loop lead to one save, sent as the saved
 * signal. A damaged file is set aside under a name built from the tests' fixed clock. init gives
 * each test and row a fresh data directory, resets the store and clears failures injected through
 * FileOps::failNext.
 */
#include "NuvTest.h"

#include "platform/store/PropertyList.h"
#include "platform/store/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimeZone>

#include <limits>

using namespace platform;

namespace {

// A file that cannot be opened reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent directories first, so the file can be written before the store has ever saved
// anything there.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or undecodable file decodes to an invalid value, so this gives an empty map.
QVariantMap fileContents(const QString &path)
{
    return PropertyList::decode(readFile(path)).value.toMap();
}

// The name a damaged file gets at the tests' fixed clock.
QString asideName(const QString &path)
{
    return path + QStringLiteral(".corrupt-20190307-090500");
}

} // namespace

class TestUserDefaults : public QObject
{
    Q_OBJECT

    UserDefaults &store = UserDefaults::standard();

private Q_SLOTS:
    void init()
    {
        // Characters that are not word characters become underscores, so the row "date past 32-bit
        // seconds" gives date_past_32_bit_seconds.
        const QString tag
            = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
        // Naming the directory after the test and row keeps each row from seeing files that
        // another left behind.
        nuvtest::freshDataDir(QLatin1String(QTest::currentTestFunction()) + tag);
        store.reset();
        // Clears any injected failure that an earlier test set up but did not use up.
        FileOps::resetFailures();
    }

    void valuesKeepTheirTypeAcrossARestart_data()
    {
        QTest::addColumn<QVariant>("value");
        // stored is what the store must hold, both at once and after a restart.
        QTest::addColumn<QVariant>("stored");
        const auto same = [](const char *name, const QVariant &v) { QTest::newRow(name) << v << v; };
        same("text", QStringLiteral("Acme S.A."));
        same("empty text", QVariant(QString()));
        same("true", true);
        same("false", false);
        same("integer", QVariant(qint64(-7)));
        same("real", 2.5);
        same("data", QByteArray("\x89PNG\0", 5));
        same("date", QDateTime(QDate(2019, 3, 7), QTime(9, 5), QTimeZone::utc()));
        same("array", QVariantList { QStringLiteral("a"), true, qint64(3) });
        same("dictionary", QVariantMap { { "Marca", QStringLiteral("HP") }, { "n", qint64(1) } });
        same("texts and keys beginning with U+FEFF",
            QVariantMap { { "Empresa", QStringLiteral("Acme") },
                { QChar(0xFEFF) + QStringLiteral("Empresa"), QChar(0xFEFF) + QStringLiteral("Acme") } });
        // An int is stored as qint64 already at setValue, before any save.
        QTest::newRow("int kept as integer") << QVariant(42) << QVariant(qint64(42));
        QTest::newRow("url kept as its text")
            << QVariant(QUrl::fromLocalFile("/data/Documents/ImgFirma.png"))
            << QVariant(QStringLiteral("file:///data/Documents/ImgFirma.png"));
        QTest::newRow("string list kept as array")
            << QVariant(QStringList { "x" }) << QVariant(QVariantList { QStringLiteral("x") });
    }

    void valuesKeepTheirTypeAcrossARestart()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        store.setValue("key", value);
        QCOMPARE(store.object("key"), stored);
        // The type is compared as well, because QVariant equality compares numbers across types.
        QCOMPARE(store.object("key").metaType(), stored.metaType());
        // synchronize saves now and answers true on success; reload then reads the values back
        // from the file.
        QVERIFY(store.synchronize());
        store.reload();
        QCOMPARE(store.object("key").metaType(), stored.metaType());
        QCOMPARE(store.object("key"), stored);
    }

    void typedReadsAnswerAbsentForAnotherType()
    {
        store.setValue("text", QStringLiteral("1"));
        store.setValue("flag", true);
        store.setValue("count", 1);
        store.setValue("real", 1.5);
        store.setValue("bytes", QByteArray("1"));
        store.setValue("list", QVariantList { 1 });
        store.setValue("map", QVariantMap { { "a", 1 } });

        QCOMPARE(store.string("text"), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(store.boolValue("flag"), std::optional<bool>(true));
        QCOMPARE(store.integer("count"), std::optional<qint64>(1));
        // number also answers for an integer, converting 1 to 1.0.
        QCOMPARE(store.number("count"), std::optional<double>(1.0));
        QCOMPARE(store.number("real"), std::optional<double>(1.5));
        QCOMPARE(store.data("bytes"), std::optional<QByteArray>("1"));
        QVERIFY(store.array("list"));
        QVERIFY(store.dictionary("map"));

        // Each typed read must answer nothing for keys of any other type and for an absent key.
        for (const char *key : { "flag", "count", "real", "bytes", "list", "map", "absent" })
            QVERIFY2(!store.string(key), key);
        for (const char *key : { "text", "count", "real", "bytes", "list", "map", "absent" })
            QVERIFY2(!store.boolValue(key), key);
        for (const char *key : { "text", "flag", "real", "bytes", "list", "map", "absent" })
            QVERIFY2(!store.integer(key), key);
        for (const char *key : { "text", "flag", "count", "list", "map", "absent" })
            QVERIFY2(!store.data(key), key);
        for (const char *key : { "text", "flag", "count", "bytes", "map", "absent" })
            QVERIFY2(!store.array(key), key);
        for (const char *key : { "text", "flag", "count", "bytes", "list", "absent" })
            QVERIFY2(!store.dictionary(key), key);
        // object for an absent key gives an invalid variant, not an empty value.
        QVERIFY(!store.object("absent").isValid());
    }

    void urlReadFromText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QUrl>("expected");
        // A URL, text with a scheme and an absolute path read as URLs; a plain word, empty text
        // and a Boolean give none.
        QTest::newRow("file url") << QVariant(QUrl::fromLocalFile("/d/ImgFirma.png"))
                                  << QUrl::fromLocalFile("/d/ImgFirma.png");
        QTest::newRow("web url text") << QVariant(QStringLiteral("https://example.org/app.plist"))
                                      << QUrl("https://example.org/app.plist");
        QTest::newRow("path text") << QVariant(QStringLiteral("/d/ImgFirma.png"))
                                   << QUrl::fromLocalFile("/d/ImgFirma.png");
        QTest::newRow("plain word") << QVariant(QStringLiteral("firma")) << QUrl();
        QTest::newRow("empty text") << QVariant(QString()) << QUrl();
        QTest::newRow("Boolean") << QVariant(true) << QUrl();
    }

    void urlReadFromText()
    {
        QFETCH(QVariant, value);
        QFETCH(QUrl, expected);
        store.setValue("FirmaURL", value);
        const std::optional<QUrl> url = store.url("FirmaURL");
        // An empty expected URL means url must answer nothing at all.
        QCOMPARE(url.has_value(), !expected.isEmpty());
        if (url)
            QCOMPARE(*url, expected);
    }

    void nullRemovesAndRefusedTypesChangeNothing()
    {
        store.setValue("a", QStringLiteral("x"));
        // Setting a null variant removes the key instead of storing it.
        store.setValue("a", QVariant());
        QVERIFY(!store.contains("a"));

        store.setValue("b", QStringLiteral("kept"));
        // Registered before the call, so the test fails if this warning is not printed, and the
        // warning stays out of the log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a value of type QPoint"));
        store.setValue("b", QPoint(1, 2));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a value of type QVariantList"));
        // One unsupported element makes the whole array refused.
        store.setValue("b", QVariantList { QStringLiteral("ok"), QPoint() });
        // Stored as a signed 64-bit integer, a larger unsigned one would read back negative.
        if constexpr (std::numeric_limits<unsigned long>::max()
            > quint64(std::numeric_limits<qint64>::max())) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a value of type ulong"));
            store.setValue("b", QVariant::fromValue(std::numeric_limits<unsigned long>::max()));
        }
        // None of the refused values replaced the text set first.
        QCOMPARE(store.string("b"), std::optional<QString>(QStringLiteral("kept")));
    }

    void valuesTheFileCannotHoldAreRefusedWhenSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        // The NUL can sit in the text, in the key itself or in a key nested inside a dictionary.
        QTest::newRow("text with NUL") << "Empresa" << QVariant(nul);
        QTest::newRow("key with NUL") << nul << QVariant(true);
        QTest::newRow("nested key with NUL") << "Equipo" << QVariant(QVariantMap { { nul, true } });
        QTest::newRow("date past 32-bit seconds")
            << "Fecha" << QVariant(QDateTime(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()));
    }

    // One such value must never block the saving of all the others.
    void valuesTheFileCannotHoldAreRefusedWhenSet()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        store.setValue("Tecnico", QStringLiteral("Ana"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a value that cannot be saved"));
        store.setValue(key, value);
        // The refused value never enters the store, so no later save includes it.
        QVERIFY(!store.contains(key));
        store.setValue("Preventivo", true);
        // The save still succeeds, and the file holds only the two values that were accepted.
        QVERIFY(store.synchronize());
        QCOMPARE(fileContents(store.filePath()),
            (QVariantMap { { "Tecnico", QStringLiteral("Ana") }, { "Preventivo", true } }));
    }

    void manyChangesInOneTurnAreSavedOnce()
    {
        // The spy is created before the changes so that no save can be missed.
        QSignalSpy saved(&store, &UserDefaults::saved);
        for (int i = 0; i < 50; ++i)
            store.setValue(QStringLiteral("k%1").arg(i), i);
        store.removeObject("k0");
        QCOMPARE(saved.count(), 0); // never inside the call
        // The file does not exist yet, since nothing has been saved.
        QVERIFY(!QFile::exists(store.filePath()));
        // QTRY_COMPARE runs the event loop until the count reaches 1 or the wait times out.
        QTRY_COMPARE(saved.count(), 1);
        // One more turn of the loop shows that the 51 changes produced no second save.
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 1);
        const QVariantMap onDisk = fileContents(store.filePath());
        // Fifty keys were set and k0 was removed, leaving 49.
        QCOMPARE(onDisk.size(), 49);
        QCOMPARE(onDisk.value("k49"), QVariant(qint64(49)));

        // k1 already holds 1, so only "late" changes anything.
        store.setValue("k1", 1); // no change: nothing to save
        store.setValue("late", true);
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(fileContents(store.filePath()).value("late"), QVariant(true));
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 2);
    }

    void settingTheSameValueSavesNothing()
    {
        store.setValue("same", QStringLiteral("v"));
        QVERIFY(store.synchronize());
        QSignalSpy saved(&store, &UserDefaults::saved);
        store.setValue("same", QStringLiteral("v"));
        store.removeObject("never-there");
        // Two turns of the event loop give any queued save its chance to run before the count is
        // checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
    }

    void restartKeepsSavedValuesAndLosesNothingSaved()
    {
        store.setValue("Empresa", QStringLiteral("Acme S.A."));
        store.setValue("Preventivo", true);
        QSignalSpy saved(&store, &UserDefaults::saved);
        // Waits for the save so that reload reads a file that already holds both values.
        QTRY_COMPARE(saved.count(), 1);
        store.reload();
        QCOMPARE(store.string("Empresa"), std::optional<QString>(QStringLiteral("Acme S.A.")));
        QCOMPARE(store.boolValue("Preventivo"), std::optional<bool>(true));
    }

    void damagedFileIsSetAsideNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a property list") << QByteArray("garbage\n");
        // The first 20 bytes of a valid file, cut before its trailer.
        QTest::newRow("truncated") << PropertyList::encode(
            QVariantMap { { "a",
                QStringLiteral("b") } }).data.left(20);
        // A valid property list whose root is an array; the store treats it as damaged like the
        // others.
        QTest::newRow("array at the root") << PropertyList::encode(QVariantList { true }).data;
        QTest::newRow("empty file") << QByteArray();
        // Files that once aborted, hung or exhausted the process, or blocked every later save.
        for (const char *name :
            { "key_with_nul", "nested_arrays", "shared_references", "date_at_integer_edge" })
            QTest::newRow(name) << readFile(
                QStringLiteral(NUV_TEST_SOURCE_DIR "/platform/store/plist-corpus/%1.plist").arg(name));
    }

    void damagedFileIsSetAsideNeverOverwritten()
    {
        QFETCH(QByteArray, bytes);
        const QString path = store.filePath();
        // Puts the bytes where the store expects its own file.
        writeRaw(path, bytes);
        // The warning must name the file and the name it was moved to at the fixed clock.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("damaged file .* moved aside to .*corrupt-20190307-090500"));
        store.reload();
        // After reload the store is empty, the bytes sit intact under the new name and the
        // original path is gone.
        QVERIFY(store.keys().isEmpty());
        QCOMPARE(readFile(asideName(path)), bytes);
        QVERIFY(!QFile::exists(path));

        store.setValue("new", true);
        // The next save writes a new file and leaves the set-aside copy unchanged.
        QVERIFY(store.synchronize());
        QCOMPARE(fileContents(path), (QVariantMap { { "new", true } }));
        QCOMPARE(readFile(asideName(path)), bytes);
    }

    void secondDamagedFileInTheSameSecondGetsItsOwnName()
    {
        const QString path = store.filePath();
        writeRaw(path, "first");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("moved aside"));
        store.reload();
        writeRaw(path, "second");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("moved aside"));
        store.reload();
        QCOMPARE(readFile(asideName(path)), QByteArray("first"));
        // The second file gets "-2" after the same name instead of replacing the first.
        QCOMPARE(readFile(asideName(path) + "-2"), QByteArray("second"));
    }

    void damagedFileThatCannotBeMovedIsKept()
    {
        const QString path = store.filePath();
        writeRaw(path, "garbage");
        // The injected failure of the next write is enough to stop the damaged file from being
        // moved aside.
        FileOps::failNext(FileOps::Op::Write);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("could not be moved aside"));
        store.reload();
        store.setValue("x", 1);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("not saved"));
        // synchronize answers false, while the value stays in memory and the damaged bytes stay on
        // disk.
        QVERIFY(!store.synchronize());
        QCOMPARE(store.integer("x"), std::optional<qint64>(1));
        QCOMPARE(readFile(path), QByteArray("garbage"));
    }

    void failedSaveIsRetried()
    {
        QSignalSpy saved(&store, &UserDefaults::saved);
        // Only the first save attempt fails; later writes succeed.
        FileOps::failNext(FileOps::Op::Write);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("cannot save"));
        store.setValue("first", 1);
        // After one turn the failed save has sent no signal and left no file.
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
        QVERIFY(!QFile::exists(store.filePath()));
        store.setValue("second", 2);
        // The next change brings a save that holds both keys, so the change whose save failed is
        // not lost.
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(fileContents(store.filePath()),
            (QVariantMap { { "first", qint64(1) }, { "second", qint64(2) } }));
    }

    void followsTheDataDirectory()
    {
        const QString first = Paths::dataDir();
        store.setValue("who", QStringLiteral("device A"));
        nuvtest::freshDataDir(QStringLiteral("followsTheDataDirectory-other"));
        // In the new data directory the store no longer shows the first directory's value.
        QVERIFY(!store.contains("who"));
        store.setValue("who", QStringLiteral("device B"));
        QVERIFY(store.synchronize());
        // "device A" was never saved here by hand, yet it reads back after returning, so it stays
        // with the first directory when the directory changes.
        Paths::setDataDir(first);
        QCOMPARE(store.string("who"), std::optional<QString>(QStringLiteral("device A")));
    }
};

NUV_TEST_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
