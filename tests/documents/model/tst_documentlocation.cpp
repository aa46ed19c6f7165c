/*
 * Tests where a stored sheet is looked for and where its local copy is kept.
 * `storagePathCandidates` turns a company name typed with colons into every dot/colon reading,
 * with the usual reading first. `localCopyFileName` and `localCopyPath` put each copy one folder
 * below `documentos` in the temp dir, under a name that cannot climb out of it. `writeLocalCopy`
 * replaces an earlier copy with owner-only permissions, and a failed write must leave the earlier
 * copy as it was. `init` clears write failures queued with `FileOps::failNext`, so each test
 * starts with none.
 */
#include "NuvTest.h"

#include "documents/model/DocumentLocation.h"
#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Where a stored sheet is looked for, and where and how its local copy is kept.
class TestDocumentLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without this reset, a failure queued by `failNext` and not used up would make the next
    // test's first write fail.
    void init() { platform::FileOps::resetFailures(); }

    void candidatesCoverDotsAndColons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("companies");
        QTest::newRow("plain name") << "Acme" << QStringList { "Acme" };
        QTest::newRow("dots typed, the usual reading first")
            << "Acme S:A:" << QStringList { "Acme S.A.", "Acme S:A:", "Acme S:A.", "Acme S.A:" };
        QTest::newRow("one colon") << "Taller 3:15" << QStringList { "Taller 3.15", "Taller 3:15" };
    }
    void candidatesCoverDotsAndColons()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, companies);
        QStringList expected;
        for (const QString &c : companies)
            expected << c + "/SN1/NUV_7-3-2019_9-5";
        const QStringList got = storagePathCandidates(key, "SN1", "NUV_7-3-2019_9-5");
        // The first two candidates must match in order: for "Acme S:A:" that is "Acme S.A." and
        // then "Acme S:A:".
        QCOMPARE(got.mid(0, 2), expected.mid(0, 2));
        // Beyond the first two, the order is free, but no reading may be missing or extra.
        QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(expected.begin(), expected.end()));
    }

    // A document handed over as one path (the QR service list, the pending list) is looked for
    // there first, then under every other reading of its company's name, as the history does.
    void aHandedPathIsTriedFirstThenEveryReading_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("dotted name") << "A.B/77/F" << QStringList { "A.B/77/F", "A:B/77/F" };
        QTest::newRow("the key's reading") << "A:B/77/F" << QStringList { "A:B/77/F", "A.B/77/F" };
        QTest::newRow("plain name") << "Acme/77/F" << QStringList { "Acme/77/F" };
        // A path that does not have the company/serial/file shape comes back alone and unchanged.
        QTest::newRow("not a sheet's path") << "suelto.pdf" << QStringList { "suelto.pdf" };
    }
    void aHandedPathIsTriedFirstThenEveryReading()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QCOMPARE(storagePathCandidates(path), expected);
    }

    void manyColonsStayBounded()
    {
        // Mixing all seven colons would give 2^7 = 128 readings. Only the all-dots reading and the
        // typed reading are expected.
        const QStringList got = storagePathCandidates("a:b:c:d:e:f:g:h", "S", "F");
        QCOMPARE(got, (QStringList { "a.b.c.d.e.f.g.h/S/F", "a:b:c:d:e:f:g:h/S/F" }));
    }

    void localCopyNeverLeavesItsFolder_data()
    {
        QTest::addColumn<QString>("storagePath");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("sheet") << "Acme S.A./SN1/NUV_7-3-2019_9-5"
                               << "NUV_7-3-2019_9-5.pdf";
        // Only the last segment names the file, so the ".." segments end up as "passwd.pdf" rather
        // than as folders.
        QTest::newRow("climbing name") << "Acme/SN1/../../../../etc/passwd"
                                       << "passwd.pdf";
        // A last segment made only of dots becomes one underscore per dot.
        QTest::newRow("dots only") << "Acme/SN1/.."
                                   << "__.pdf";
        // An empty last segment falls back to the serial, "SN1".
        QTest::newRow("empty name") << "Acme/SN1/"
                                    << "SN1.pdf";
        // An empty storage path gets the fixed name "documento.pdf".
        QTest::newRow("nothing") << ""
                                 << "documento.pdf";
        // The colon, the space and the backslash each become "_": "NUV_7:3 2019\x" gives
        // "NUV_7_3_2019_x".
        QTest::newRow("odd characters") << "Acme/SN1/NUV_7:3 2019\\x"
                                        << "NUV_7_3_2019_x.pdf";
    }
    void localCopyNeverLeavesItsFolder()
    {
        QFETCH(QString, storagePath);
        QFETCH(QString, fileName);
        QCOMPARE(localCopyFileName(storagePath), fileName);
        const QString path = localCopyPath(storagePath);
        const QString copies = QDir(platform::Paths::tempDir()).absoluteFilePath("documentos");
        // The parent of the copy's folder must be `documentos` itself, so every copy sits exactly
        // one folder below it whatever the storage path holds.
        QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), copies);
        QCOMPARE(QFileInfo(path).fileName(), fileName);
    }

    void eachDocumentHasItsOwnCopy()
    {
        // Two sheets made in the same minute for two companies share a file name.
        const QString a = localCopyPath("Acme/SN1/NUV_7-3-2019_9-5");
        // Same serial and file name but another company: the copies must land in different
        // folders.
        const QString b = localCopyPath("Beta/SN1/NUV_7-3-2019_9-5");
        QVERIFY(a != b);
        // The same storage path gives the same path again, so a later open finds the copy written
        // earlier.
        QCOMPARE(localCopyPath("Acme/SN1/NUV_7-3-2019_9-5"), a);
    }

    void copyIsTheOwnersOnly()
    {
        const QString storagePath = "Acme/SN1/NUV_7-3-2019_9-5";
        QVERIFY(writeLocalCopy(storagePath, "%PDF-1.4 uno"));
        // A second write replaces the first one, as the read below checks.
        QVERIFY(writeLocalCopy(storagePath, "%PDF-1.4 dos"));
        const QString path = localCopyPath(storagePath);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 dos"));
        // Owner bits are 0x7000, group and others 0x0077.
        QCOMPARE(int(QFile::permissions(path)) & 0x7077, int(QFile::ReadOwner | QFile::WriteOwner));
        // The folder may have no group or other permission bits; its owner bits are not checked.
        QCOMPARE(int(QFile::permissions(QFileInfo(path).absolutePath())) & 0x0077, 0);
    }

    void failedWriteKeepsTheEarlierCopyWhole()
    {
        const QString storagePath = "Acme/SN1/NUV_1";
        QVERIFY(writeLocalCopy(storagePath, "%PDF-1.4 uno"));
        // The next write inside `writeLocalCopy` fails, so the call must return false and fill in
        // `error`.
        platform::FileOps::failNext(platform::FileOps::Op::Write);
        QString error;
        QVERIFY(!writeLocalCopy(storagePath, "%PDF-1.4 dos", &error));
        QVERIFY(!error.isEmpty());
        QFile f(localCopyPath(storagePath));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The earlier content is still readable in full.
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 uno"));
    }
};

NUV_TEST_MAIN(TestDocumentLocation)
#include "tst_documentlocation.moc"
