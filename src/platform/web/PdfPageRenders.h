#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QThreadPool>

#include <memory>

class QPainter;
class QPdfDocument;

namespace platform {

// Pictures of a document's pages at the size they are shown at, rendered off the GUI thread: a
// page can take a good part of a second to render, more the larger it is drawn. Until the picture
// of a new size arrives, a page is drawn from the one it has, stretched, as a phone shows a page
// blurred for a moment while it sharpens it; each picture is painted as it comes.
class PdfPageRenders : public QObject
{
    Q_OBJECT
public:
    explicit PdfPageRenders(QObject *parent = nullptr);
    // Waits for a render under way: the document it reads must outlive it.
    ~PdfPageRenders() override;

    // Drops every picture; renders asked for a document before never land.
    void setDocument(std::shared_ptr<QPdfDocument> document);

    // Paints a page into target (logical pixels) from its picture, and asks for a picture of the
    // target's size in device pixels when the one there is has another size.
    void paintPage(QPainter &painter, int page, const QRect &target, qreal devicePixelRatio);
    // Forgets the pictures of every page not in pages, so that a long document, or one shown
    // large, keeps only what is near the view.
    void keepOnly(const QSet<int> &pages);
    // A picture stays within this many device pixels (32 MB).
    static constexpr qreal maxPixels = 8e6;

Q_SIGNALS:
    // A picture arrived: the view repaints.
    void rendered();

private:
    struct Page
    {
        QImage picture;
        // The size of the picture being rendered, or empty.
        QSize asked;
    };

    void ask(int page, const QSize &size);
    void landed(quint64 generation, int page, const QImage &picture);

    std::shared_ptr<QPdfDocument> document_;
    // Documents replaced while a render of theirs was under way: the render reads them until it
    // reports, so they are let go only once nothing is rendering.
    QList<std::shared_ptr<QPdfDocument>> retired_;
    QHash<int, Page> pages_;
    quint64 generation_ = 0;
    int inFlight_ = 0;
    QThreadPool pool_;
};

} // namespace platform
