/*
 * Tests Pdf::merge, pageCount and text on PDFs made with PdfFixtures in a fresh documents
 * directory. init resets the data directory, recreates the documents folder and clears FileOps
 * failures before each test. The tests cover joining files and in-memory PDFs in page order, and
 * failing with an error that names the bad input. They check that an existing output stays byte
 * for byte the same when an input or the write fails. They also check that an empty list is
 * refused without creating output, and that unreadable PDFs give -1 pages and empty text with an
 * error.
 */
#include "NuvTest.h"

#include "PdfFixtures.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/web/Pdf.h"

#include <QDir>
#include <QFile>

using namespace platform;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPdfMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        nuvtest::freshDataDir();
        QDir().mkpath(Paths::documentsDir());
        FileOps::resetFailures();
    }

    void joinsEveryPageInOrder()
    {
        const QString sheet
            = writePdf(Paths::documentPath(QStringLiteral("Page1.pdf")), { "Hoja uno", "Hoja dos" });
        const QString annex
            = writePdf(Paths::documentPath(QStringLiteral("Page2.pdf")), { "Anexo fotográfico" });
        const QString output = Paths::documentPath(QStringLiteral("Reporte.pdf"));
        QString error;
        QVERIFY2(Pdf::merge({ sheet, annex }, output, &error), qPrintable(error));
        // Two pages from sheet and one from annex give 3, in argument order.
        QCOMPARE(Pdf::pageCount(output), 3);
        QCOMPARE(pageTexts(output), QStringList({ "Hoja uno", "Hoja dos", "Anexo fotográfico" }));
    }

    void joinsPdfsHeldInMemory()
    {
        QByteArray joined;
        QString error;
        // The in-memory overload writes the joined PDF into joined instead of a path.
        QVERIFY2(Pdf::merge(QList<QByteArray> { pdfWithPages({ "A" }), pdfWithPages({ "B", "C" }) }, &joined,
                     &error),
            qPrintable(error));
        QCOMPARE(Pdf::pageCount(joined), 3);
        const QString path = Paths::documentPath(QStringLiteral("memoria.pdf"));
        FileOps::writeFile(path, joined);
        // Written to a file first because pageTexts reads from a path.
        QCOMPARE(pageTexts(path), QStringList({ "A", "B", "C" }));
    }

    // Each row makes the second input bad in a different way. With exists false, no file is
    // written at all. "empty file" writes zero bytes.
    void aBadInputNamesItselfAndLeavesTheOldOutput_data()
    {
        QTest::addColumn<QByteArray>("secondInput");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("not a pdf") << QByteArray("<html>no soy un PDF</html>") << true;
        // Only the first 300 bytes of a valid one-page PDF.
        QTest::newRow("cut short") << pdfWithPages({ "Truncado" }).left(300) << true;
    }
    void aBadInputNamesItselfAndLeavesTheOldOutput()
    {
        QFETCH(QByteArray, secondInput);
        QFETCH(bool, exists);
        const QString good = writePdf(Paths::documentPath(QStringLiteral("Page1.pdf")), { "Hoja" });
        const QString bad = Paths::documentPath(QStringLiteral("Page2.pdf"));
        if (exists)
            FileOps::writeFile(bad, secondInput);
        // The output already holds an earlier PDF, so the test can prove it is left untouched.
        const QString output = writePdf(Paths::documentPath(QStringLiteral("Reporte.pdf")), { "Anterior" });
        const QByteArray before = contentsOf(output);

        QString error;
        QVERIFY(!Pdf::merge({ good, bad }, output, &error));
        // The error must contain the bad input's path, not just say that merging failed.
        QVERIFY2(error.contains(bad), qPrintable(error));
        QCOMPARE(contentsOf(output), before);
    }

    void aFailedWriteLeavesTheOldOutput()
    {
        const QString one = writePdf(Paths::documentPath(QStringLiteral("Page1.pdf")), { "Hoja" });
        const QString output = writePdf(Paths::documentPath(QStringLiteral("Reporte.pdf")), { "Anterior" });
        const QByteArray before = contentsOf(output);
        // The failure is set right before merge, so the test expects merge to report an error and
        // leave the earlier output as it was.
        FileOps::failNext(FileOps::Op::Write);
        QString error;
        // Passing the same valid file twice keeps the inputs readable.
        QVERIFY(!Pdf::merge({ one, one }, output, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contentsOf(output), before);
    }

    void nothingToJoinIsAnError()
    {
        QString error;
        QVERIFY(!Pdf::merge(QStringList(), Paths::documentPath(QStringLiteral("Reporte.pdf")), &error));
        QVERIFY(!error.isEmpty());
        // A refused merge must not create the output file.
        QVERIFY(!QFile::exists(Paths::documentPath(QStringLiteral("Reporte.pdf"))));
    }

    void unreadableFilesHaveNoPagesAndNoText()
    {
        const QString path = Paths::documentPath(QStringLiteral("roto.pdf"));
        // Begins with a PDF header but holds nothing else a reader can parse.
        FileOps::writeFile(path, "%PDF-1.4 basura");
        QString error;
        QCOMPARE(Pdf::pageCount(path, &error), -1);
        QVERIFY(!error.isEmpty());
        // An empty byte array also gives -1, here called without an error pointer.
        QCOMPARE(Pdf::pageCount(QByteArray()), -1);
        error.clear();
        QVERIFY(Pdf::text(path, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

NUV_TEST_MAIN(TestPdfMerge)
#include "tst_pdfmerge.moc"
