/*
 * Each test starts a fresh client whose name joins the test function and the data tag, so each row
 * of the data-driven test gets its own name, and cleanup resets the Database singleton.
 * Database::deferOpeningFiles is called before or after the first Database::database(), and
 * deviceCopyExists checks whether the local cache file is on disk.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

#include "platform/cloud/LocalCache.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace platform::cloud;
using namespace dbtest;

// The launch's client, whose files open after the first frame: until then nothing of it is on
// the disk and observations wait; a call that must answer at once opens the files itself.
class TestDatabaseDeferredFiles : public QObject
{
    Q_OBJECT

    static bool deviceCopyExists()
    {
        // True once the local cache file exists in the current data directory.
        return QFileInfo::exists(LocalCache::fileNameIn(platform::Paths::dataDir()));
    }

private Q_SLOTS:
    void init()
    {
        freshClient(
            QString::fromLatin1(QTest::currentTestFunction()) + QString::fromLatin1(QTest::currentDataTag()),
            true);
    }
    void cleanup() { Database::resetForTests(); }

    void observationsWaitUntilTheFilesOpen()
    {
        putHosted("/Version", "1.0");
        // Called before any Database::database(), which is the only time deferring takes effect.
        Database::deferOpeningFiles();
        Seen seen;
        Database::database().reference().child("Version").observe(this, seen.callback());
        Seen connected;
        Database::database().reference().child(".info/connected").observe(this, connected.callback());
        // Neither the stored value nor the connection status arrives while the files stay closed.
        settle();
        QCOMPARE(seen.count(), 0);
        QCOMPARE(connected.count(), 0);
        QVERIFY(!deviceCopyExists());

        Database::openDeferredFiles();
        // Opening the files releases both waiting observations.
        QTRY_COMPARE(seen.values(), QVariantList({ "1.0" }));
        QTRY_COMPARE(connected.values().last(), QVariant(true));
        QVERIFY(deviceCopyExists());
    }

    void aCallThatAnswersAtOnceOpensThem_data()
    {
        // Rows: 0 writes a value, 1 asks for the number of waiting writes, 2 asks for the
        // connection state.
        QTest::addColumn<int>("call");
        QTest::newRow("write") << 0;
        QTest::newRow("waiting writes") << 1;
        QTest::newRow("connection") << 2;
    }

    void aCallThatAnswersAtOnceOpensThem()
    {
        QFETCH(int, call);
        Database::deferOpeningFiles();
        Database &db = Database::database();
        QVERIFY(!deviceCopyExists());
        if (call == 0) {
            db.reference().child("Version").setValue("2.0");
            QTRY_COMPARE(hosted("/Version"), QVariant("2.0"));
        } else if (call == 1) {
            // Answering at once needs the files, so this query alone opens them.
            QCOMPARE(db.pendingWriteCount(), 0);
        } else {
            QVERIFY(db.isConnected());
        }
        QVERIFY(deviceCopyExists());
    }

    void onlyTheFirstUseCanDeferThem()
    {
        // This first use opens the files at once, so the later deferral call comes too late.
        Database::database();
        QVERIFY(deviceCopyExists());
        // The late call only warns; the test fails if this warning is not printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("can only be deferred before"));
        Database::deferOpeningFiles();
        Seen seen;
        Database::database().reference().child("Version").observe(this, seen.callback());
        // The files are already open, so the observation is delivered without openDeferredFiles.
        QTRY_COMPARE(seen.count(), 1);
    }
};

NUV_TEST_MAIN(TestDatabaseDeferredFiles)
#include "tst_databasedeferredfiles.moc"
