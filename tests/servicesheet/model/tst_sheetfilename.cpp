#include "NuvTest.h"

#include <QFileInfo>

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
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const SheetFileName names(QDateTime(QDate(2019, 12, 25), QTime(14, 30)));
        QCOMPARE(names.fileName(), QStringLiteral("NUV_25-12-2019_14-30"));
        QCOMPARE(names.dateText(), QStringLiteral("25:12:2019"));
    }

    void takenFromTheClockOnceAndKept()
    {
        const SheetFileName names = SheetFileName::now();
        QCOMPARE(names.fileName(), QStringLiteral("NUV_7-3-2019_9-5"));
        platform::Clock::advance(24 * 3600 * 1000); // a preview left open across midnight
        QCOMPARE(names.fileName(), QStringLiteral("NUV_7-3-2019_9-5"));
        QCOMPARE(SheetFileName::now().fileName(), QStringLiteral("NUV_8-3-2019_9-5"));
    }

    void localFilesInTheDocumentsDirectory()
    {
        const QString docs = platform::Paths::documentsDir();
        QCOMPARE(SheetFileName::now().localPdfPath(), docs + "/NUV_7-3-2019_9-5.pdf");
        QCOMPARE(SheetFileName::localPdfPathFor("NUV_25-12-2019_14-30"), docs + "/NUV_25-12-2019_14-30.pdf");
        QCOMPARE(SheetFileName::renderedPagePath(1), docs + "/Page1.pdf");
        QCOMPARE(SheetFileName::renderedPagePath(2), docs + "/Page2.pdf");
    }

    // Two sheets of the same minute keep the same file name but never share a local file.
    void eachSheetHasItsOwnLocalFile()
    {
        const QString name = QStringLiteral("NUV_7-3-2019_9-5");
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

    void storagePathKeepsTheNameAsTyped()
    {
        QCOMPARE(sheetStoragePath("Acme S.A.", "SN-001", "NUV_7-3-2019_9-5"),
            QStringLiteral("Acme S.A./SN-001/NUV_7-3-2019_9-5"));
        QCOMPARE(sheetStoragePathFromKey("Acme S:A:", "SN-001", "NUV_7-3-2019_9-5"),
            QStringLiteral("Acme S.A./SN-001/NUV_7-3-2019_9-5"));
    }
};

NUV_TEST_MAIN(TestSheetFileName)
#include "tst_sheetfilename.moc"
