#pragma once

#include "platform/web/PdfJpeg.h"

#include <QHash>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A rich-text document that takes its images from where a page would: paths relative to the page's
// base, local files, the application's resources and inline data URLs. Nothing is ever fetched from
// the network, so a page cannot make the application reach out anywhere while it is drawn.
//
// Each image of a page is read once per page: its size comes from its header, and its pixels are
// decoded only when it is drawn where pixels are needed. An image without readable data (an empty
// or unfilled source, a missing file) keeps its place on the page and draws nothing.
class HtmlDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit HtmlDocument(QObject *parent = nullptr);
    ~HtmlDocument() override;

    void setContent(const QString &html, const QUrl &baseUrl);
    QString sourceHtml() const { return html_; }
    QUrl contentBaseUrl() const { return baseUrl_; }

    // The font every page starts from: one that is installed everywhere and has every accented letter.
    static QFont standardFont();

    // While on, JPEG images drawn on a PDF go in as stand-ins (see PdfJpeg), listed in
    // jpegsDrawnAsIs() in stand-in order; whoever draws the page puts them in with PdfJpeg::embed.
    // Turning it on starts a new list.
    void setJpegsAsIs(bool on);
    QList<PdfJpeg> jpegsDrawnAsIs() const { return jpegsAsIs_; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    friend class PageImageHandler;
    struct PageImage
    {
        bool readable = false; // holds an image (decoding it may still fail when drawn)
        QSize size { 1, 1 }; // upright, in pixels; an unreadable image takes the room of one pixel
        QByteArray bytes;
        std::optional<PdfJpeg> jpeg; // when a PDF can take it as it is
        int standIn = -1; // its number among the JPEGs drawn as they are
        QImage standInImage;
        QImage pixels; // decoded on first need
        QPixmap pixmap;
    };
    // The image a page names by `source` (an <img> "src"), read on first use.
    PageImage &pageImage(const QString &source);
    QByteArray readSource(const QString &source) const;
    // Its pixels, decoded once; null when they cannot be.
    const QImage &pixels(PageImage &image);

    QString html_;
    QUrl baseUrl_;
    QHash<QString, std::shared_ptr<PageImage>> images_;
    bool jpegsAsIsOn_ = false;
    QList<PdfJpeg> jpegsAsIs_;
};

} // namespace platform
