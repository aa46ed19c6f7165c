#pragma once

#include <QUrl>
#include <QWidget>

class QStackedLayout;
class QTextBrowser;

namespace platform {

class HtmlDocument;
class PdfView;

// Shows a page: HTML given as text (its relative images taken from the base URL) or a local file
// (HTML, text or PDF). As on the phone, the end of a load is reported later, from the event loop,
// never from inside the load call, so a caller can connect after loading and still hear of it.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void loadHTMLString(const QString &html, const QUrl &baseUrl);
    // A local file URL; any other scheme fails (the view never goes to the network).
    // The time-out is accepted for the caller's sake: local loads finish at once.
    void loadRequest(const QUrl &url, int timeoutSeconds = 60);
    void loadFile(const QString &path);

    // What the view shows: the requested file, or the base URL of HTML given as text.
    QUrl url() const { return url_; }
    bool isLoading() const { return loading_; }
    void scrollToTop();

    // The page as laid out on screen; the print renderer lays out its own copy of it.
    const HtmlDocument *document() const { return document_; }
    bool isShowingPdf() const;
    PdfView *pdfView() const { return pdf_; }

Q_SIGNALS:
    void didFinishNavigation(platform::WebView *view);
    void didFailNavigation(platform::WebView *view, const QString &error);

private:
    quint64 beginLoad(const QUrl &url);
    void finishLater(quint64 load, const QString &error = {});
    void showHtml();

    HtmlDocument *document_;
    QTextBrowser *browser_;
    PdfView *pdf_;
    QStackedLayout *stack_;
    QUrl url_;
    bool loading_ = false;
    quint64 load_ = 0;
};

} // namespace platform
