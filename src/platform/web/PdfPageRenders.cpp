#include "platform/web/PdfPageRenders.h"

#include "platform/app/OffGuiThread.h"

#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace platform {

namespace {

// The size in device pixels of the picture of a page drawn into target.
QSize pictureSize(const QRect &target, qreal devicePixelRatio)
{
    QSizeF size = QSizeF(target.size()) * devicePixelRatio;
    // A page of an odd shape (a long receipt) shown at the view's width could ask for more: it is
    // drawn from a smaller picture, stretched.
    const qreal pixels = size.width() * size.height();
    if (pixels > PdfPageRenders::maxPixels)
        size *= std::sqrt(PdfPageRenders::maxPixels / pixels);
    return { qMax(1, int(std::lround(size.width()))), qMax(1, int(std::lround(size.height()))) };
}

} // namespace

PdfPageRenders::PdfPageRenders(QObject *parent)
    : QObject(parent)
{
    // The PDF library renders one page at a time whatever the number of threads.
    pool_.setMaxThreadCount(1);
}

PdfPageRenders::~PdfPageRenders()
{
    ++generation_;
    pool_.waitForDone();
}

void PdfPageRenders::setDocument(std::shared_ptr<QPdfDocument> document)
{
    ++generation_;
    if (document_ && inFlight_ > 0)
        retired_ << document_;
    document_ = std::move(document);
    pages_.clear();
}

void PdfPageRenders::paintPage(QPainter &painter, int page, const QRect &target, qreal devicePixelRatio)
{
    if (!document_ || target.isEmpty())
        return;
    const QSize size = pictureSize(target, devicePixelRatio);
    Page &shown = pages_[page];
    if (!shown.picture.isNull()) {
        const bool stretched = shown.picture.size() != size;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
        painter.drawImage(QRectF(target), shown.picture);
        painter.restore();
    }
    if (shown.picture.size() != size && shown.asked.isEmpty())
        ask(page, size);
}

void PdfPageRenders::keepOnly(const QSet<int> &pages)
{
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (pages.contains(it.key()) || !it->asked.isEmpty())
            ++it;
        else
            it = pages_.erase(it);
    }
}

// A picture asked for while another size is rendering waits for it: the page then asks again for
// the size it is shown at, so a pinch renders only the sizes it rests at, not every step of it.
void PdfPageRenders::ask(int page, const QSize &size)
{
    pages_[page].asked = size;
    ++inFlight_;
    // The render holds no share of the document: it must never be the one to let it go, off the
    // GUI thread. The document outlives it in document_ or retired_.
    offGuiThread(
        this,
        [document = document_.get(), page, size] {
            // Flattened on white, as the page is shown, and in the format the screen draws fastest.
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter p(&picture);
            p.drawImage(0, 0, document->render(page, size));
            p.end();
            return picture;
        },
        [this, generation = generation_, page](const QImage &picture) { landed(generation, page, picture); },
        &pool_);
}

void PdfPageRenders::landed(quint64 generation, int page, const QImage &picture)
{
    if (--inFlight_ == 0)
        retired_.clear();
    if (generation != generation_)
        return;
    Page &shown = pages_[page];
    shown.asked = QSize();
    shown.picture = picture;
    Q_EMIT rendered();
}

} // namespace platform
