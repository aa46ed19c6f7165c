/*
 * Tests SheetFileName, which turns one moment into a sheet's file name, PDF name and the date and
 * time texts stored with it, and maps those names onto files in the documents directory. Names use
 * day-month-year and hour-minute with no zero padding and no seconds, in plain digits whatever the
 * default locale. Local paths are checked against platform::Paths::documentsDir(). A stored
 * absolute path is accepted only when it resolves to an existing file inside today's documents
 * directory. cleanup restores the Spanish (Mexico) locale and the fake clock start, which the
 * clock tests expect to read 7 March 2019 9:05.
 */
#include "NuvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "servicesheet/model/SheetFileName.h"

class TestSheetFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
        platform::Clock::setFake(nuvtest::startTime());
    }

    void namesFromOneMoment_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // For example, 9:05 gives 9-5, not 09-05; the file name uses dashes while the date and
        // time texts use colons.
        QTest::newRow("7 March 2019 9:05") << QDateTime(QDate(2019, 3, 7), QTime(9, 5)) << "NUV_7-3-2019_9-5"
                                           << "7:3:2019"
                                           << "9:5";
        QTest::newRow("25 December 2019 14:30")
            << QDateTime(QDate(2019, 12, 25), QTime(14, 30)) << "NUV_25-12-2019_14-30"
            << "25:12:2019"
            << "14:30";
        QTest::newRow("midnight") << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << "NUV_1-1-2020_0-0"
                                  << "1:1:2020"
                                  << "0:0";
        // Seconds and milliseconds are dropped, not rounded: 23:59:59.999 stays 23-59.
        QTest::newRow("seconds ignored")
            << QDateTime(QDate(2021, 10, 31), QTime(23, 59, 59, 999)) << "NUV_31-10-2021_23-59"
            << "31:10:2021"
            << "23:59";
    }

    void namesFromOneMoment()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, fileName);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const SheetFileName names(moment);
        QCOMPARE(names.fileName(), fileName);
        QCOMPARE(sheetFileName(moment), fileName);
        QCOMPARE(names.pdfFileName(), fileName + ".pdf");
        QCOMPARE(names.dateText(), date);
        QCOMPARE(names.timeText(), time);
        // What the document screens rebuild from the stored texts is the same name.
        QCOMPARE(SheetFileName::fromDateAndTimeTexts(date, time), fileName);
    }

    void numbersStayPlainInAnyLocale()
    {
        // A locale whose native digits are not ASCII; the names must still use ASCII digits.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const SheetFileName names(QDateTime(QDate(2019, 12, 25), QTime(14, 30)));
        QCOMPARE(names.fileName(), QStringLiteral("NUV_25-12-2019_14-30"));
        QCOMPARE(names.dateText(), QStringLiteral("25:12:2019"));
    }

    void takenFromTheClockOnceAndKept()
    {
        const SheetFileName names = SheetFileName::now();
        QCOMPARE(names.fileName(), QStringLiteral("NUV_7-3-2019_9-5"));
        // After one day, the name already taken keeps its moment while a fresh now() reads
        // 8-3-2019.
        platform::Clock::advance(24 * 3600 * 1000); // a preview left open across midnight
        QCOMPARE(names.fileName(), QStringLiteral("NUV_7-3-2019_9-5"));
        QCOMPARE(SheetFileName::now().fileName(), QStringLiteral("NUV_8-3-2019_9-5"));
    }

    void localFilesInTheDocumentsDirectory()
    {
        const QString docs = platform::Paths::documentsDir();
        QCOMPARE(SheetFileName::now().localPdfPath(), docs + "/NUV_7-3-2019_9-5.pdf");
        QCOMPARE(SheetFileName::localPdfPathFor("NUV_25-12-2019_14-30"), docs + "/NUV_25-12-2019_14-30.pdf");
        // Rendered pages are named by page number alone and do not depend on the moment.
        QCOMPARE(SheetFileName::renderedPagePath(1), docs + "/Page1.pdf");
        QCOMPARE(SheetFileName::renderedPagePath(2), docs + "/Page2.pdf");
    }

    // Two sheets of the same minute keep the same file name but never share a local file.
    void eachSheetHasItsOwnLocalFile()
    {
        const QString name = QStringLiteral("NUV_7-3-2019_9-5");
        // The same name asked for twice yields different paths, each ending in the plain name.pdf
        // inside its own existing folder under documents.
        const QString first = SheetFileName::uniqueLocalPdfPath(name);
        const QString second = SheetFileName::uniqueLocalPdfPath(name);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        for (const QString &path : { first, second }) {
            QCOMPARE(QFileInfo(path).fileName(), name + ".pdf");
            QVERIFY(path.startsWith(platform::Paths::documentsDir() + "/"));
            QVERIFY(QFileInfo(QFileInfo(path).path()).isDir());
        }
    }

    // A queued record keeps the absolute path its PDF had when it was saved; the data folder may
    // have moved since. "@old" is where it was then, "@docs" today's documents directory, where
    // `made` is put (a PDF, or a link to a file elsewhere).
    void aStoredPathFollowsTheDataFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("linkElsewhere");
        QTest::addColumn<QString>("found"); // under today's documents; empty: refused
        const QString pdf = QStringLiteral("hoja-1/NUV_7-3-2019_9-5.pdf");
        QTest::newRow("today's documents") << "@docs/" + pdf << pdf << false << pdf;
        QTest::newRow("data folder moved") << "@old/Documents/" + pdf << pdf << false << pdf;
        QTest::newRow("older sheet without a folder of its own")
            << "@old/Documents/NUV_7-3-2019_9-5.pdf"
            << "NUV_7-3-2019_9-5.pdf" << false << "NUV_7-3-2019_9-5.pdf";
        // A Documents folder higher up the path does not disturb the match: what follows the last
        // Documents is looked up.
        QTest::newRow("data folder inside a Documents folder")
            << "/home/ana/Documents/nuvapp/Documents/" + pdf << pdf << false << pdf;
        // The relative part points to hoja-2, which does not exist under today's documents, so it
        // is refused.
        QTest::newRow("moved, its PDF not here")
            << "@old/Documents/hoja-2/NUV_7-3-2019_9-5.pdf" << pdf << false << "";
        QTest::newRow("no documents folder in the path") << "@old/" + pdf << pdf << false << "";
        // The .. would resolve outside the documents, so it is refused.
        QTest::newRow("moved, .. out of the documents") << "@old/Documents/../afuera.pdf"
                                                        << "../afuera.pdf" << false << "";
        // The file under documents is a symbolic link to a file outside; it is refused and nothing
        // is removed.
        QTest::newRow("moved onto a link elsewhere") << "@old/Documents/enlace.pdf"
                                                     << "enlace.pdf" << true << "";
        // A relative stored path is refused even though the file exists under documents.
        QTest::newRow("relative") << "Documents/" + pdf << pdf << false << "";
    }
    void aStoredPathFollowsTheDataFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, made);
        QFETCH(bool, linkElsewhere);
        QFETCH(QString, found);
        const QString docs = platform::Paths::documentsDir();
        // Each row starts from an empty documents directory.
        QVERIFY(QDir(docs).removeRecursively() && QDir().mkpath(docs));
        QTemporaryDir elsewhere;
        // A file outside the documents that must survive every row, checked at the end.
        const QString outside = elsewhere.filePath("passwd.pdf");
        QVERIFY(platform::FileOps::writeFile(outside, "%PDF-1.4 de otro"));
        const QString target = QDir::cleanPath(docs + "/" + made);
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(
            linkElsewhere ? QFile::link(outside, target) : platform::FileOps::writeFile(target, "%PDF-1.4"));

        // @old becomes a folder in the temporary directory that never holds the data, and @docs
        // the live documents directory.
        const QString path
            = QString(stored).replace("@old", elsewhere.filePath("antes/nuvapp")).replace("@docs", docs);
        const std::optional<QString> own = SheetFileName::ownLocalPdf(path);
        if (found.isEmpty()) {
            QCOMPARE(own, std::nullopt);
            // removeLocalPdf refuses in every row where ownLocalPdf finds nothing.
            QVERIFY(!SheetFileName::removeLocalPdf(path));
        } else {
            // The expected path uses the canonical documents path, so links inside documentsDir
            // itself do not break the comparison.
            QCOMPARE(own, QFileInfo(docs).canonicalFilePath() + "/" + found);
            QVERIFY(SheetFileName::removeLocalPdf(path));
            QVERIFY(!QFile::exists(*own));
        }
        QVERIFY(QFile::exists(outside));
    }

    void storagePathKeepsTheNameAsTyped()
    {
        // The storage path keeps the company name as typed, and the key form turns its colons back
        // into dots.
        QCOMPARE(sheetStoragePath("Acme S.A.", "SN-001", "NUV_7-3-2019_9-5"),
            QStringLiteral("Acme S.A./SN-001/NUV_7-3-2019_9-5"));
        QCOMPARE(sheetStoragePathFromKey("Acme S:A:", "SN-001", "NUV_7-3-2019_9-5"),
            QStringLiteral("Acme S.A./SN-001/NUV_7-3-2019_9-5"));
    }
};

NUV_TEST_MAIN(TestSheetFileName)
#include "tst_sheetfilename.moc"
