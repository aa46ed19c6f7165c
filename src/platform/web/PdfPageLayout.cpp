/*
 * Stacks pages in one column at a given scale and converts between content points and places on
 * pages. The constructor fixes every page rectangle and the content size, and placeAt and pointOf
 * only read them. A Place taken from one layout can therefore be turned into a point in another
 * built at a different scale.
 */
#include "platform/web/PdfPageLayout.h"

#include <cmath>

namespace platform {

PdfPageLayout::PdfPageLayout(const QList<QSizeF> &pagePoints, qreal pixelsPerPoint, int viewWidth)
{
    int widest = 0;
    QList<QSize> sizes;
    sizes.reserve(pagePoints.size());
    for (const QSizeF &points : pagePoints) {
        // Each size is rounded to whole pixels and kept at least 1×1, so even a zero-sized page
        // gets a rectangle.
        const QSize size(qMax(1, int(std::lround(points.width() * pixelsPerPoint))),
            qMax(1, int(std::lround(points.height() * pixelsPerPoint))));
        sizes << size;
        widest = qMax(widest, size.width());
    }
    const int width = widest + 2 * margin;
    int y = margin;
    pages_.reserve(sizes.size());
    for (const QSize &size : std::as_const(sizes)) {
        // Pages are centred in the wider of the content and the view. A widest page of 600 gives a
        // content width of 612; in a 1000-wide view, a 500-wide page then starts at x = 250.
        pages_ << QRect(QPoint((qMax(width, viewWidth) - size.width()) / 2, y), size);
        y += size.height() + spacing;
    }
    // y has passed the last page plus one gap, so that gap is taken back and the bottom margin
    // added. No pages gives a height of 0.
    content_ = QSize(width, sizes.isEmpty() ? 0 : y - spacing + margin);
}

PdfPageLayout::Place PdfPageLayout::placeAt(QPointF point) const
{
    if (pages_.isEmpty())
        return {};
    // The scan runs top down: a point above the first page stays on page 0, and one below the last
    // stays on the last page.
    int page = 0;
    // The page whose bottom (and the gap under it) the point has not passed.
    while (page + 1 < pages_.size() && point.y() > pages_[page].bottom() + spacing)
        ++page;
    const QRectF rect = pages_[page];
    return { page,
        QPointF((point.x() - rect.left()) / rect.width(), (point.y() - rect.top()) / rect.height()) };
}

QPointF PdfPageLayout::pointOf(const Place &place) const
{
    if (place.page < 0 || place.page >= pages_.size())
        return {};
    const QRectF rect = pages_[place.page];
    return { rect.left() + place.fraction.x() * rect.width(),
        rect.top() + place.fraction.y() * rect.height() };
}

} // namespace platform
