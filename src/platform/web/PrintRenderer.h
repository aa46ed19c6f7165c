#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <memory>

class QPainter;
class QPdfWriter;

namespace platform {

class HtmlDocument;
class WebView;

// Prints a page into PDF pages. Rectangles and sizes are in points (72 to the inch). The page is
// laid out to the width of the printable rectangle and cut into pages as tall as the printable
// rectangle; a line never straddles two pages.
//
// The pages drawn are `pageSize()` (612 x 792, US letter, unless set). Where the printable
// rectangle reaches below that page, the part that would fall off is left out of the printable
// height, so no line of the page is ever lost at the bottom of a sheet.
class PrintRenderer
{
public:
    explicit PrintRenderer(const WebView *view);
    PrintRenderer(const QString &html, const QUrl &baseUrl);
    ~PrintRenderer();

    void setPaperRect(const QRectF &rect);
    void setPrintableRect(const QRectF &rect);
    void setPageSize(const QSizeF &size);
    QRectF paperRect() const { return paper_; }
    QRectF printableRect() const { return printable_; }
    QSizeF pageSize() const { return pageSize_; }

    int numberOfPages();
    // Draws page `index` on a painter whose device has the page's size at `resolution()` dots per
    // inch (a QPdfWriter set up by renderToData does).
    void drawPage(int index, QPainter *painter);
    static int resolution();

    // JPEG images of the page go into the PDF as they are (see PdfJpeg).
    QByteArray renderToData(QString *error = nullptr);
    // Written whole or not at all: an old file at `path` survives a failed write.
    bool renderToPdf(const QString &path, QString *error = nullptr);

private:
    QRectF contentRect() const;
    void layout();
    QByteArray render(bool jpegsAsIs, QString *error);

    QBuffer metricsSink_;
    std::unique_ptr<QPdfWriter> metrics_;
    std::unique_ptr<HtmlDocument> document_;
    QRectF paper_ { 0, 0, 612, 792 };
    QRectF printable_ { 0, 0, 612, 792 };
    QSizeF pageSize_ { 612, 792 };
    bool laidOut_ = false;
};

} // namespace platform
