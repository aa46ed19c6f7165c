#include "platform/web/PrintRenderer.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/PdfJpeg.h"
#include "platform/web/WebView.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace platform {

namespace {

// Layout and drawing share one resolution, so the page count and the drawn pages always agree.
// At 96 dots per inch a CSS pixel and an image pixel are what a desktop browser prints them as.
constexpr int kResolution = 96;
constexpr qreal kScale = kResolution / 72.0;

} // namespace

PrintRenderer::PrintRenderer(const WebView *view)
    : PrintRenderer(view && view->document() ? view->document()->sourceHtml() : QString(),
        view && view->document() ? view->document()->contentBaseUrl() : QUrl())
{ }

PrintRenderer::PrintRenderer(const QString &html, const QUrl &baseUrl)
    : document_(std::make_unique<HtmlDocument>())
{
    document_->setContent(html, baseUrl);
}

PrintRenderer::~PrintRenderer() = default;

int PrintRenderer::resolution()
{
    return kResolution;
}

void PrintRenderer::setPaperRect(const QRectF &rect)
{
    paper_ = rect;
    laidOut_ = false;
}

void PrintRenderer::setPrintableRect(const QRectF &rect)
{
    printable_ = rect;
    laidOut_ = false;
}

void PrintRenderer::setPageSize(const QSizeF &size)
{
    pageSize_ = size;
    laidOut_ = false;
}

QRectF PrintRenderer::contentRect() const
{
    const QRectF inPaper = printable_.intersected(paper_);
    return inPaper.intersected(QRectF(QPointF(0, 0), pageSize_));
}

void PrintRenderer::layout()
{
    if (laidOut_)
        return;
    const QRectF content = contentRect();
    // Metrics come from a PDF device like the one drawn on, so glyph widths match exactly.
    if (!metrics_) {
        metrics_ = std::make_unique<QPdfWriter>(static_cast<QIODevice *>(&metricsSink_));
        metrics_->setResolution(kResolution);
    }
    document_->documentLayout()->setPaintDevice(metrics_.get());
    document_->setPageSize(QSizeF(content.width() * kScale, content.height() * kScale));
    laidOut_ = true;
}

int PrintRenderer::numberOfPages()
{
    if (contentRect().isEmpty())
        return 0;
    layout();
    return document_->pageCount();
}

void PrintRenderer::drawPage(int index, QPainter *painter)
{
    if (index < 0 || index >= numberOfPages())
        return;
    const QRectF content = contentRect();
    const qreal pageHeight = content.height() * kScale;
    const QRectF visible(0, index * pageHeight, content.width() * kScale, pageHeight);
    painter->save();
    painter->translate(content.left() * kScale, content.top() * kScale - visible.top());
    painter->setClipRect(visible);
    document_->drawContents(painter, visible);
    painter->restore();
}

QByteArray PrintRenderer::renderToData(QString *error)
{
    // JPEG images go into the PDF as they are; should that fail, the page is printed again with
    // their pixels, as any other image.
    QByteArray bytes = render(true, error);
    const QList<PdfJpeg> jpegs = document_->jpegsDrawnAsIs();
    document_->setJpegsAsIs(false);
    if (bytes.isEmpty() || jpegs.isEmpty())
        return bytes;
    QString embedError;
    if (PdfJpeg::embed(&bytes, jpegs, &embedError))
        return bytes;
    qCWarning(lcWeb) << "photos printed from their pixels:" << embedError;
    return render(false, error);
}

QByteArray PrintRenderer::render(bool jpegsAsIs, QString *error)
{
    const int pages = numberOfPages();
    document_->setJpegsAsIs(jpegsAsIs);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(pageSize_, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("nuvapp"));
        QPainter painter;
        // A page with nothing to print still gives a valid file: one blank page.
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("the PDF could not be started");
            return {};
        }
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            drawPage(i, &painter);
        }
        painter.end();
    }
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("the PDF came out empty");
    return bytes;
}

bool PrintRenderer::renderToPdf(const QString &path, QString *error)
{
    const QByteArray bytes = renderToData(error);
    if (bytes.isEmpty())
        return false;
    if (!FileOps::writeFile(path, bytes, error)) {
        qCWarning(lcWeb) << "PDF not written:" << path;
        return false;
    }
    return true;
}

} // namespace platform
