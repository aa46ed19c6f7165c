/*
 * Loads a page into one of two stacked widgets: a text browser over an HtmlDocument for HTML and
 * plain text, or a PdfView for PDF files. Each load call first takes a number from beginLoad, then
 * sets the content and the widget in front. It then hands that number to finishLater, which
 * reports the outcome from the event loop only if no newer load has started since. A PDF load also
 * empties the HTML document, so it does not keep the previous page behind the PDF.
 */
#include "platform/web/WebView.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/web/HtmlDocument.h"
#include "platform/web/PdfView.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBrowser>

namespace platform {

// The browser and the PDF view share one stacked layout, and the browser stays in front until a
// PDF file is loaded.
WebView::WebView(QWidget *parent)
    : QWidget(parent)
    , document_(new HtmlDocument(this))
    , browser_(new QTextBrowser(this))
    , pdf_(new PdfView(this))
    , stack_(new QStackedLayout(this))
{
    browser_->setObjectName(QStringLiteral("webViewPage"));
    browser_->setDocument(document_);
    // With both off, a clicked link only emits the browser's anchorClicked signal, and the shown
    // page stays as it is.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(browser_);
    stack_->addWidget(pdf_);
    stack_->setCurrentWidget(browser_);
}

WebView::~WebView() = default;

bool WebView::isShowingPdf() const
{
    return stack_->currentWidget() == pdf_;
}

// Numbers start at 1, since load_ starts at 0; finishLater compares against the latest number to
// drop reports of older loads.
quint64 WebView::beginLoad(const QUrl &url)
{
    url_ = url;
    loading_ = true;
    return ++load_;
}

// A newer load supersedes an older one: only the latest is reported, as when a page is replaced
// before it finished.
void WebView::finishLater(quint64 load, const QString &error)
{
    MainQueue::async(this, [this, load, error] {
        // Example: if loads 3 and 4 both begin before the queue runs, the callback for 3 sees
        // load_ == 4 and returns, so loading_ stays true until the callback for 4 runs.
        if (load != load_)
            return;
        loading_ = false;
        if (error.isEmpty()) {
            Q_EMIT didFinishNavigation(this);
        } else {
            qCWarning(lcWeb) << "load failed:" << error;
            Q_EMIT didFailNavigation(this, error);
        }
    });
}

void WebView::showHtml()
{
    stack_->setCurrentWidget(browser_);
    scrollToTop();
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    const quint64 load = beginLoad(baseUrl);
    document_->setContent(html, baseUrl);
    showHtml();
    finishLater(load);
}

void WebView::loadRequest(const QUrl &url, int timeoutSeconds)
{
    Q_UNUSED(timeoutSeconds);
    // A non-file URL still begins a load, so url() becomes that URL and its failure is reported
    // later, like any other.
    if (!url.isLocalFile()) {
        const quint64 load = beginLoad(url);
        finishLater(load, tr("Only local files can be shown: %1").arg(url.toDisplayString()));
        return;
    }
    loadFile(url.toLocalFile());
}

void WebView::loadFile(const QString &path)
{
    const QUrl fileUrl = QUrl::fromLocalFile(path);
    const quint64 load = beginLoad(fileUrl);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        finishLater(load, tr("The file cannot be read: %1").arg(path));
        return;
    }
    // peek leaves the data unread, so readAll below still gets the whole file. Either the %PDF
    // signature or a .pdf suffix sends the file to the PDF view.
    const QByteArray head = file.peek(5);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (head.startsWith("%PDF") || suffix == QLatin1String("pdf")) {
        // The PDF view opens the file by its path, so this handle is closed first.
        file.close();
        document_->setContent({}, fileUrl);
        QString error;
        // A file that is not a readable PDF still finishes, with an empty page, as the phone does.
        if (!pdf_->loadFile(path, &error)) {
            qCWarning(lcWeb) << "PDF not shown:" << error;
            // A failed PdfView load keeps its earlier document, so clearing it keeps an old PDF
            // from showing under the new URL.
            pdf_->clear();
        }
        stack_->setCurrentWidget(pdf_);
        finishLater(load);
        return;
    }
    const QByteArray bytes = file.readAll();
    const QUrl base = QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        document_->setContent(QString::fromUtf8(bytes), base);
    } else {
        // Kept as HTML so that the print renderer, which starts from the page's source, gets it too.
        document_->setContent(
            QStringLiteral("<pre>%1</pre>").arg(QString::fromUtf8(bytes).toHtmlEscaped()), base);
    }
    showHtml();
    finishLater(load);
}

void WebView::scrollToTop()
{
    // Both widgets are reset, whichever is in front.
    browser_->verticalScrollBar()->setValue(0);
    browser_->horizontalScrollBar()->setValue(0);
    pdf_->scrollToTop();
}

} // namespace platform
