/*
 * Tests WebView navigation and PrintRenderer output. Each load, whether HTML text, an HTML file, a
 * text file or a PDF, returns before reporting. Exactly one didFinishNavigation or
 * didFailNavigation then arrives from the event loop, and a newer load replaces a pending one.
 * Printed PDFs are checked by reading them back: text through Pdf::text and pageTexts, colours
 * through pixelsLike, page size through QPdfDocument, and the raw bytes for embedded JPEG data and
 * image object counts. WebWarnings captures "nuv.web" warnings so the tests can count how often an
 * unreadable image is reported.
 */
#include "NuvTest.h"

#include "PdfFixtures.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/Pdf.h"
#include "platform/web/PdfView.h"
#include "platform/web/PrintRenderer.h"
#include "platform/web/WebView.h"

#include <QDir>
#include <QSignalSpy>

using namespace platform;

namespace {

// Writes a solid 120x40 PNG into the documents folder and returns its path, so a page whose base
// URL is that folder can name the image by file name alone.
QString pngFile(const QString &name, const QColor &colour)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = Paths::documentPath(name);
    image.save(path, "PNG");
    return path;
}

// Base64 of a PNG cut into 64-character lines with CR LF, the way the sheet embeds signatures.
QString wrappedBase64Png(const QColor &colour)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString flat = QString::fromLatin1(png.toBase64());
    QStringList lines;
    // The text is cut into 64-character slices; for example, a 150-character string gives lines of
    // 64, 64 and 22 characters.
    for (qsizetype i = 0; i < flat.size(); i += 64)
        lines << flat.mid(i, 64);
    // The join puts CR LF only between lines, never after the last one.
    return lines.join(QStringLiteral("\r\n"));
}

// The sheet page's geometry: paper 612 x 806.5 points, printable area inset 3 points top and bottom.
void useSheetGeometry(PrintRenderer &renderer)
{
    // 806.5 points is 14.5 points taller than the 792-point letter page, which
    // nothingIsPrintedBelowTheDrawnPage relies on.
    renderer.setPaperRect(QRectF(0, 0, 612, 806.5));
    // The printable area runs from y = 3 to y = 803.5, so it is 800.5 points tall.
    renderer.setPrintableRect(QRectF(0, 0, 612, 806.5).adjusted(0, 3, 0, -3));
}

// Builds one numbered paragraph per line, each with its own text, so every line can be found on
// exactly one printed page.
QString longPage(int lines)
{
    QString html = QStringLiteral("<html><body>");
    for (int i = 1; i <= lines; ++i)
        html += QStringLiteral("<p>Renglón %1 del reporte</p>").arg(i);
    return html + QStringLiteral("</body></html>");
}

// A photo-like JPEG: a dark green field with some detail.
QByteArray jpegPhoto()
{
    // White ellipses over the green field give the JPEG detail, so it is not one flat colour.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 110, 0));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 3));
    for (int i = 0; i < 8; ++i)
        painter.drawEllipse(QPointF(20 + 35 * i, 100), 14, 60);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // These exact encoded bytes are what jpegGoesIntoThePdfAsItIs later searches for inside the
    // PDF.
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

// The page layer's warnings, gathered while one of these lives.
struct WebWarnings
{
    // The members are static because a QtMessageHandler is a plain function pointer; gather can
    // only reach the list and the earlier handler through statics. Only one instance may live at a
    // time, since a second would clear the shared list and record the first's handler as the
    // earlier one.
    static inline QStringList seen;
    static inline QtMessageHandler previous = nullptr;
    WebWarnings()
    {
        seen.clear();
        previous = qInstallMessageHandler(gather);
    }
    // Puts back the handler that was installed when this object was built.
    ~WebWarnings() { qInstallMessageHandler(previous); }
    static void gather(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only warnings whose category is exactly "nuv.web" are recorded; each message is then
        // passed on to the earlier handler.
        if (type == QtWarningMsg && qstrcmp(context.category, "nuv.web") == 0)
            seen << message;
        previous(type, context, message);
    }
};

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        nuvtest::freshDataDir();
        QDir().mkpath(Paths::documentsDir());
        // Clears any failure queued by FileOps::failNext in an earlier test, so it cannot break a
        // write here.
        FileOps::resetFailures();
    }

    void finishIsReportedLaterNeverInsideTheLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("html text") << "html";
        QTest::newRow("local html file") << "htmlFile";
        QTest::newRow("local pdf file") << "pdfFile";
    }
    void finishIsReportedLaterNeverInsideTheLoad()
    {
        QFETCH(QString, kind);
        WebView view;
        QSignalSpy finished(&view, &WebView::didFinishNavigation);
        QSignalSpy failed(&view, &WebView::didFailNavigation);
        if (kind == QLatin1String("html")) {
            // The trailing slash makes the documents folder the base, so relative names in the
            // page resolve inside it.
            view.loadHTMLString(
                QStringLiteral("<p>Hola</p>"), QUrl::fromLocalFile(Paths::documentsDir() + "/"));
        } else if (kind == QLatin1String("htmlFile")) {
            const QString path = Paths::documentPath(QStringLiteral("hoja.html"));
            FileOps::writeFile(path, "<p>Hoja</p>");
            view.loadRequest(QUrl::fromLocalFile(path));
        } else {
            const QString path = writePdf(Paths::documentPath(QStringLiteral("hoja.pdf")), { "Uno", "Dos" });
            view.loadRequest(QUrl::fromLocalFile(path), 60);
        }
        // Straight after the call nothing has been reported, yet the view already counts as
        // loading.
        QCOMPARE(finished.count(), 0);
        QVERIFY(view.isLoading());
        QTRY_COMPARE(finished.count(), 1);
        // The finish signal carries the view itself as its first argument.
        QCOMPARE(finished.first().first().value<WebView *>(), &view);
        QVERIFY(!view.isLoading());
        QCOMPARE(failed.count(), 0);
        // Only the PDF file switches the view into showing a PDF; both HTML kinds do not.
        QCOMPARE(view.isShowingPdf(), kind == QLatin1String("pdfFile"));
        if (kind == QLatin1String("pdfFile"))
            QCOMPARE(view.pdfView()->pageCount(), 2);
    }

    void reportsTheRequestedFileAsItsUrl()
    {
        WebView view;
        const QString path = writePdf(Paths::documentPath(QStringLiteral("Reporte 7.pdf")), { "Uno" });
        view.loadRequest(QUrl::fromLocalFile(path));
        // url() gives back the requested file at once, before any event is processed, and a file
        // name with a space survives the round trip.
        QCOMPARE(view.url(), QUrl::fromLocalFile(path));
    }

    void aLoadThatCannotHappenFailsLaterAndNeverFinishes_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("missing file") << QUrl::fromLocalFile(Paths::documentPath(QStringLiteral("nada.pdf")));
        // A network URL must fail the same way a missing file does.
        QTest::newRow("network address") << QUrl(QStringLiteral("https://example.com/hoja.pdf"));
    }
    void aLoadThatCannotHappenFailsLaterAndNeverFinishes()
    {
        QFETCH(QUrl, url);
        WebView view;
        QSignalSpy finished(&view, &WebView::didFinishNavigation);
        QSignalSpy failed(&view, &WebView::didFailNavigation);
        view.loadRequest(url);
        QCOMPARE(failed.count(), 0);
        QTRY_COMPARE(failed.count(), 1);
        // The failure signal's second argument is a message, and it must not be empty.
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        QCOMPARE(finished.count(), 0);
        QVERIFY(!view.isLoading());
    }

    // A text file is shown as written: markup inside it is text, not page structure.
    void aTextFileIsShownLiterallyAndPrints()
    {
        const QString path = Paths::documentPath(QStringLiteral("notas.txt"));
        FileOps::writeFile(path, QStringLiteral("Observación: <b>sin</b> daño").toUtf8());
        WebView view;
        QSignalSpy finished(&view, &WebView::didFinishNavigation);
        view.loadFile(path);
        QTRY_COMPARE(finished.count(), 1);
        // The plain text equals the file's bytes with the tags still in it, which shows the file
        // was not parsed as HTML.
        QCOMPARE(view.document()->toPlainText(), QStringLiteral("Observación: <b>sin</b> daño"));
        PrintRenderer renderer(&view);
        const QString pdf = Paths::documentPath(QStringLiteral("notas.pdf"));
        QVERIFY(renderer.renderToPdf(pdf));
        // The tags also appear literally in the printed PDF's text.
        QVERIFY(Pdf::text(pdf).contains(QStringLiteral("<b>sin</b> daño")));
    }

    void aNewerLoadReplacesOneStillPending()
    {
        WebView view;
        QSignalSpy finished(&view, &WebView::didFinishNavigation);
        // Both loads are started with no event processed between them.
        view.loadHTMLString(QStringLiteral("<p>Primera</p>"), QUrl());
        view.loadHTMLString(QStringLiteral("<p>Segunda</p>"), QUrl());
        QTRY_COMPARE(finished.count(), 1);
        // One more round of events makes sure the replaced first load never reports late.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        QVERIFY(view.document()->toPlainText().contains(QStringLiteral("Segunda")));
    }

    // A filled template with accented Spanish text, a signature file beside the page and an inline
    // base64 image prints into a one-page PDF on the platform's default page.
    void filledPagePrintsTextAndImages()
    {
        pngFile(QStringLiteral("firma.png"), Qt::red);
        // The #...# markers are filled by plain string replacement before the page is loaded.
        QString html = QStringLiteral("<html><body><h2>#TITULO#</h2><p>Año: #ANIO#</p>"
                                      "<img src=\"firma.png\"><br><img src=\"data:image/png;base64,#IMAGE#\">"
                                      "</body></html>");
        html.replace(QStringLiteral("#TITULO#"), QStringLiteral("Diagnóstico del equipo"));
        html.replace(QStringLiteral("#ANIO#"), QStringLiteral("2019"));
        // The CR LF line breaks end up inside the data URL; the blue pixel check below shows the
        // image still decodes.
        html.replace(QStringLiteral("#IMAGE#"), wrappedBase64Png(Qt::blue));

        WebView view;
        view.loadHTMLString(html, QUrl::fromLocalFile(Paths::documentsDir() + QLatin1Char('/')));
        PrintRenderer renderer(&view);
        useSheetGeometry(renderer);
        // The page count is taken before any printing, under the sheet geometry.
        QCOMPARE(renderer.numberOfPages(), 1);

        const QString path = Paths::documentPath(QStringLiteral("Page1.pdf"));
        QString error;
        QVERIFY2(renderer.renderToPdf(path, &error), qPrintable(error));
        QCOMPARE(Pdf::pageCount(path), 1);
        const QString text = Pdf::text(path);
        QVERIFY2(text.contains(QStringLiteral("Diagnóstico del equipo")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Año: 2019")), qPrintable(text));

        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        // Even though the paper rect is 806.5 points tall, the written page is 612 x 792.
        QCOMPARE(document.pagePointSize(0), QSizeF(612, 792));
        // Each image is 4800 pixels at its own size; the 1000-pixel threshold checks it was drawn
        // without fixing the exact scale.
        QVERIFY(pixelsLike(path, 0, Qt::red) > 1000);
        QVERIFY(pixelsLike(path, 0, Qt::blue) > 1000);
    }

    // A JPEG goes into the PDF as it is, neither decoded nor encoded again: the printed photo is,
    // byte for byte, the one the page names, once however often the page names it.
    void jpegGoesIntoThePdfAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("times");
        QTest::newRow("inline") << "inline" << 1;
        QTest::newRow("file") << "file" << 1;
        QTest::newRow("named twice") << "inline" << 2;
    }
    void jpegGoesIntoThePdfAsItIs()
    {
        QFETCH(QString, kind);
        QFETCH(int, times);
        const QByteArray jpeg = jpegPhoto();
        // When not inline, the source is a file name resolved against the documents folder.
        QString source = QStringLiteral("foto.jpg");
        if (kind == QLatin1String("inline"))
            source = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
        else
            FileOps::writeFile(Paths::documentPath(source), jpeg);
        QString html = QStringLiteral("<p>Foto</p>");
        for (int i = 0; i < times; ++i)
            html += QStringLiteral("<img src=\"%1\" width=\"300\" height=\"200\"><br>").arg(source);
        // This constructor takes the HTML and base URL directly, with no WebView involved.
        PrintRenderer renderer(html, QUrl::fromLocalFile(Paths::documentsDir() + QLatin1Char('/')));
        QString error;
        const QByteArray pdf = renderer.renderToData(&error);
        QVERIFY2(!pdf.isEmpty(), qPrintable(error));
        // Counting the whole JPEG byte string finds it once even when the page names it twice, so
        // the data went in unchanged and was shared.
        QCOMPARE(pdf.count(jpeg), 1);
        // Exactly one image object is written, however many img tags there are.
        QCOMPARE(pdf.count("/Subtype /Image"), 1);
        const QString path = Paths::documentPath(QStringLiteral("foto.pdf"));
        QVERIFY(FileOps::writeFile(path, pdf));
        QCOMPARE(Pdf::text(path).trimmed(), QStringLiteral("Foto"));
        // The green threshold grows with times, because each img tag draws its own copy.
        QVERIFY(pixelsLike(path, 0, QColor(0, 110, 0)) > 3000 * times);
    }

    // An image that cannot be read (a placeholder left in a data URL, a missing file) prints
    // nothing: no stand-in icon and no empty image land on the sheet. A fault is reported once
    // however often the page is laid out and printed; a source left empty is no fault.
    void unreadableImagePrintsNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("reports");
        // The reports column is the number of warnings expected across both renders together.
        QTest::newRow("unfilled placeholder") << "data:image/png;base64,#IMAGECLIENT#" << 0;
        QTest::newRow("missing file") << "no-existe.png" << 1;
        QTest::newRow("not an image") << "data:image/png;base64,aG9sYQ==" << 1;
    }
    void unreadableImagePrintsNothing()
    {
        QFETCH(QString, source);
        QFETCH(int, reports);
        const QString html
            = QStringLiteral("<p>Firma</p><img src=\"%1\" width=\"200\" height=\"100\">").arg(source);
        WebWarnings warnings;
        PrintRenderer renderer(html, QUrl::fromLocalFile(Paths::documentsDir() + QLatin1Char('/')));
        const QString path = Paths::documentPath(QStringLiteral("firma.pdf"));
        QVERIFY(renderer.renderToPdf(path));
        // A second render of the same renderer must not add a second warning.
        const QByteArray again = renderer.renderToData();
        QCOMPARE(WebWarnings::seen.size(), reports);
        // Checks the second render's bytes for any image object at all.
        QCOMPARE(again.count("/Subtype /Image"), 0);
        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        // Drawn over white paper: the page itself is transparent where nothing is printed.
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(0, 0, document.render(0, QSize(612, 792)));
        // Below the text line everything stays white.
        int marked = 0;
        // Counts pixels darker than gray 200 in the block x 0 to 299, y 90 to 259; any drawn
        // image, icon or frame there would be counted.
        for (int y = 90; y < 260; ++y) {
            for (int x = 0; x < 300; ++x)
                marked += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        }
        QCOMPARE(marked, 0);
    }

    void longPageSpreadsOverPagesInOrderLosingNoLine()
    {
        // 120 lines must need more than one sheet under the sheet geometry.
        const int lines = 120;
        PrintRenderer renderer(longPage(lines), QUrl());
        useSheetGeometry(renderer);
        const int pages = renderer.numberOfPages();
        QVERIFY(pages > 1);

        const QString path = Paths::documentPath(QStringLiteral("largo.pdf"));
        QVERIFY(renderer.renderToPdf(path));
        const QStringList texts = pageTexts(path);
        // One text per written page, so numberOfPages must match what renderToPdf produced.
        QCOMPARE(texts.size(), pages);
        QVERIFY(texts.first().contains(QStringLiteral("Renglón 1 del")));
        QVERIFY(texts.last().contains(QStringLiteral("Renglón %1 del").arg(lines)));
        // Every line lands on exactly one page, and pages follow the page's order.
        int lastPage = 0;
        for (int i = 1; i <= lines; ++i) {
            // The trailing " del" stops "Renglón 1 del" from matching "Renglón 10 del" or "Renglón
            // 100 del".
            const QString line = QStringLiteral("Renglón %1 del").arg(i);
            int found = -1;
            int seen = 0;
            for (int p = 0; p < texts.size(); ++p) {
                if (texts[p].contains(line)) {
                    found = p;
                    ++seen;
                }
            }
            QVERIFY2(seen == 1, qPrintable(line));
            // The page index never goes down as the line number goes up, so lines come out in
            // order.
            QVERIFY(found >= lastPage);
            lastPage = found;
        }
    }

    // The printable area reaches 14.5 points below the 792-point page; those points are never
    // printed on, so lines there would be cut off the sheet.
    void nothingIsPrintedBelowTheDrawnPage()
    {
        PrintRenderer tall(longPage(200), QUrl());
        useSheetGeometry(tall);
        PrintRenderer fitting(longPage(200), QUrl());
        // tall's printable area ends at 803.5 and fitting's at 792; both start at 3. Equal page
        // counts show the 11.5 extra points give no extra room for lines.
        fitting.setPaperRect(QRectF(0, 0, 612, 792));
        fitting.setPrintableRect(QRectF(0, 3, 612, 789));
        QCOMPARE(tall.numberOfPages(), fitting.numberOfPages());
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString path = Paths::documentPath(QStringLiteral("Page1.pdf"));
        FileOps::writeFile(path, "anterior");
        PrintRenderer renderer(QStringLiteral("<p>Nuevo</p>"), QUrl());
        // The next FileOps write fails, so renderToPdf must return false with a message.
        FileOps::failNext(FileOps::Op::Write);
        QString error;
        QVERIFY(!renderer.renderToPdf(path, &error));
        QVERIFY(!error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The earlier contents are unchanged, so the failed write did not truncate or replace the
        // target file.
        QCOMPARE(file.readAll(), QByteArray("anterior"));
    }

    void pagesNeverLoadFromTheNetwork()
    {
        HtmlDocument document;
        // Resolving an http image gives an empty QImage instead of any data.
        document.setContent(QStringLiteral("<img src=\"http://example.com/a.png\">"), QUrl());
        QVERIFY(
            document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.com/a.png")))
                .value<QImage>()
                .isNull());
    }
};

NUV_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
