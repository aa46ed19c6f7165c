/*
 * Tests PdfView loading a PDF from a file or from bytes. loadFile and loadData return at once, and
 * the loaded or failed signal arrives only later from the event loop. A failed load keeps the
 * document already shown. The tests also check fit-to-width scaling on a visible view, and that
 * WebView shows a PDF file through its own PdfView, where a damaged reload finishes with zero
 * pages.
 */
#include "NuvTest.h"

#include "PdfFixtures.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/web/PdfView.h"
#include "platform/web/WebView.h"

#include <QDir>
#include <QSignalSpy>

using namespace platform;

class TestPdfView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        nuvtest::freshDataDir();
        // The data directory is reset before each test, so the documents folder must be made again
        // before writePdf and FileOps::writeFile put files in it.
        QDir().mkpath(Paths::documentsDir());
    }

    void opensAFileAndSaysSoLater()
    {
        PdfView view;
        QSignalSpy loaded(&view, &PdfView::loaded);
        QSignalSpy failed(&view, &PdfView::failed);
        const QString path
            = writePdf(Paths::documentPath(QStringLiteral("hoja.pdf")), { "Uno", "Dos", "Tres" });
        QVERIFY(view.loadFile(path));
        // Zero here, while loadFile has already returned true, proves the report is queued and
        // never emitted inside the call; the QTRY on the next line then spins the event loop until
        // it comes.
        QCOMPARE(loaded.count(), 0);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(view.pageCount(), 3);
        // Pages count from zero, so page 1 holds the second string passed to writePdf.
        QCOMPARE(view.pageText(1).trimmed(), QStringLiteral("Dos"));
    }

    void opensBytesHeldInMemory()
    {
        PdfView view;
        QSignalSpy loaded(&view, &PdfView::loaded);
        QVERIFY(view.loadData(pdfWithPages({ "Memoria" })));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(view.pageCount(), 1);
        QCOMPARE(view.pageText(0).trimmed(), QStringLiteral("Memoria"));
    }

    // What was shown stays shown: a bad file neither crashes nor blanks the view.
    void aFileThatIsNotAPdfFailsAndKeepsTheShownDocument_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The header looks like a PDF, but the body cannot be parsed.
        QTest::newRow("garbage") << QByteArray("%PDF-1.7\n\x01\x02 basura sin fin") << true;
        // Keeping only the first 200 bytes leaves the start of a valid file and drops everything
        // after it.
        QTest::newRow("cut short") << pdfWithPages({ "Truncado" }).left(200) << true;
    }
    void aFileThatIsNotAPdfFailsAndKeepsTheShownDocument()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        PdfView view;
        // The view is shown, so the failed load is exercised while a document is on screen.
        view.resize(390, 600);
        view.show();
        QVERIFY(
            view.loadFile(writePdf(Paths::documentPath(QStringLiteral("bueno.pdf")), { "Bueno", "Otro" })));

        const QString bad = Paths::documentPath(QStringLiteral("malo.pdf"));
        // The "missing" row writes nothing, so loadFile meets a path with no file behind it.
        if (exists)
            FileOps::writeFile(bad, contents);
        QSignalSpy loaded(&view, &PdfView::loaded);
        QSignalSpy failed(&view, &PdfView::failed);
        QString error;
        QVERIFY(!view.loadFile(bad, &error));
        QVERIFY(!error.isEmpty());
        // The failure is reported twice: at once as false with an error text, and again later
        // through the failed signal, whose first argument must equal that same text.
        QCOMPARE(failed.count(), 0);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QCOMPARE(view.pageCount(), 2);
        QCOMPARE(view.pageText(0).trimmed(), QStringLiteral("Bueno"));
        // Queued reports are flushed before counting, so a loaded signal from the bad file could
        // not slip past the check.
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 1); // only the good document's own report
    }

    void fitsTheFirstPageToTheViewWidth()
    {
        PdfView view;
        view.resize(400, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.loadFile(writePdf(Paths::documentPath(QStringLiteral("hoja.pdf")), { "Uno" })));
        view.setDisplayMode(PdfView::DisplayMode::SinglePageContinuous);
        view.setAutoScales(true);
        // The fit factor is read after auto-scaling is switched on in single-page continuous mode.
        const qreal fit = view.scaleFactorForSizeToFit();
        // A US-letter page (612 points, 816 pixels at 96 dpi) fits a 400-pixel view at about half size.
        QVERIFY2(fit > 0.3 && fit < 0.5, qPrintable(QString::number(fit)));
        // Raising the minimum to the fit factor must leave the current scale exactly at fit, so
        // both compare for equality.
        view.setMinScaleFactor(fit);
        QCOMPARE(view.minScaleFactor(), fit);
        QCOMPARE(view.scaleFactor(), fit);
    }

    void aWebViewShowsAPdfFileThroughItsPdfView()
    {
        WebView web;
        QSignalSpy finished(&web, &WebView::didFinishNavigation);
        const QString path = writePdf(Paths::documentPath(QStringLiteral("hoja.pdf")), { "Uno" });
        // The same loadFile call serves every file kind; here the PDF must end up in the web
        // view's PdfView.
        web.loadFile(path);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(web.isShowingPdf());
        QCOMPARE(web.pdfView()->pageCount(), 1);

        // A damaged copy still finishes, shown empty rather than as the earlier document.
        FileOps::writeFile(path, "no es un PDF");
        web.loadFile(path);
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(web.isShowingPdf());
        // Unlike a bare PdfView, which keeps the earlier document on failure, the web view still
        // finishes the navigation, and its PdfView then holds no pages.
        QCOMPARE(web.pdfView()->pageCount(), 0);
    }
};

NUV_TEST_MAIN(TestPdfView)
#include "tst_pdfview.moc"
