#pragma once

#include <QTextDocument>
#include <QUrl>

namespace platform {

// A rich-text document that takes its images from where a page would: paths relative to the page's
// base, local files, the application's resources and inline data URLs. Nothing is ever fetched from
// the network, so a page cannot make the application reach out anywhere while it is drawn.
class HtmlDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit HtmlDocument(QObject *parent = nullptr);

    void setContent(const QString &html, const QUrl &baseUrl);
    QString sourceHtml() const { return html_; }
    QUrl contentBaseUrl() const { return baseUrl_; }

    // The font every page starts from: one that is installed everywhere and has every accented letter.
    static QFont standardFont();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString html_;
    QUrl baseUrl_;
};

} // namespace platform
