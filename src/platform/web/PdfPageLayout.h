#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSizeF>

namespace platform {

// Where a document's pages stand when drawn at a scale: one under the other, each centred across
// the view, with a margin round them all and a narrow gap between them. Coordinates are the
// content's, in logical pixels, from its top left corner.
class PdfPageLayout
{
public:
    static constexpr int margin = 6;
    static constexpr int spacing = 3;

    PdfPageLayout() = default;
    // pagePoints: each page's size in points; pixelsPerPoint: the scale; viewWidth: the width the
    // pages are centred in when they are narrower.
    PdfPageLayout(const QList<QSizeF> &pagePoints, qreal pixelsPerPoint, int viewWidth);

    int pageCount() const { return int(pages_.size()); }
    QRect pageRect(int page) const { return pages_.value(page); }
    QSize contentSize() const { return content_; }

    // A place on the pages that stays put through a change of scale: a page and where on it, as
    // fractions of its width and height. A point in a margin or a gap belongs to the nearest page
    // (its fractions fall outside 0 to 1).
    struct Place
    {
        int page = -1;
        QPointF fraction;
    };
    Place placeAt(QPointF contentPoint) const;
    QPointF pointOf(const Place &place) const;

private:
    QList<QRect> pages_;
    QSize content_;
};

} // namespace platform
