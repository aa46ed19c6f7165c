/*
 * Paints a map view layer by layer from a world-pixel origin and a fractional zoom. The background
 * is a made-up street grid with parks, placed by block index so it stays fixed on the earth. Tiles
 * are then drawn over it at the nearest whole zoom, scaled to fit, with coarser cached tiles
 * standing in for missing ones. Places, the own-position dot, pins and the credit line are drawn
 * by points or boxes handed in by the caller. The background, place and dot steps leave pen, brush
 * or font changed on the painter, while the tile, credit and marker steps restore it.
 */
#include "platform/device/MapRenderer.h"

#include "platform/device/MapMarker.h"
#include "platform/device/MapTileSource.h"
#include "platform/device/WebMercator.h"

#include <QPainter>
#include <QPainterPath>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Street spacing in world pixels at zoom 16: blocks of a couple of hundred metres.
constexpr double blockAtZoom16 = 120;
// The narrowest block on screen, in pixels, before the grid is thinned.
constexpr double minSpacing = 28;

// A stable pseudo-random choice per block, so parks stay where they are while panning.
bool isPark(qint64 i, qint64 j)
{
    // Mixes the block's two indices into 64 bits, so the same block gives the same answer on every
    // frame; h % 11 keeps about one block in eleven.
    quint64 h = quint64(i) * 0x9E3779B97F4A7C15ULL ^ (quint64(j) + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return h % 11 == 0;
}

} // namespace

void MapRenderer::drawBackground(
    QPainter &painter, const QRectF &rect, const QPointF &origin, double zoom, const MapStyle &style)
{
    painter.fillRect(rect, style.background);
    // The block spacing on screen halves with each zoom step out and is multiplied by 4 while
    // below minSpacing. At zoom 14 it is 120 × 2⁻² = 30 and stays; at zoom 13 it is 15, which
    // becomes 60. So every fourth street survives, in its old place.
    double spacing = blockAtZoom16 * std::pow(2.0, zoom - 16);
    while (spacing < minSpacing)
        spacing *= 4;

    // floor rounds negative positions down: origin.x −50 with spacing 30 gives floor(−1.67) = −2,
    // the block that begins left of the view.
    const qint64 firstI = qint64(std::floor(origin.x() / spacing));
    const qint64 firstJ = qint64(std::floor(origin.y() / spacing));
    const qint64 lastI = qint64(std::floor((origin.x() + rect.width()) / spacing));
    const qint64 lastJ = qint64(std::floor((origin.y() + rect.height()) / spacing));
    auto screenX = [&](qint64 i) { return i * spacing - origin.x(); };
    auto screenY = [&](qint64 j) { return j * spacing - origin.y(); };

    // Parks are filled before any street so the street lines cover their edges.
    for (qint64 i = firstI; i <= lastI; ++i)
        for (qint64 j = firstJ; j <= lastJ; ++j)
            if (isPark(i, j))
                painter.fillRect(QRectF(screenX(i), screenY(j), spacing, spacing), style.park);

    // Street width is a tenth of the spacing, kept between 2 and 10 px: spacing 60 gives 6, and a
    // major street 10.8.
    const double minor = std::clamp(spacing / 10, 2.0, 10.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The first pass draws every casing, 2 px wider, and the second draws the fills over them, so
    // at crossings no casing crosses a street.
    for (int pass = 0; pass < 2; ++pass) {
        // Going one line past the last block index lets a wide line just beyond the edge still
        // show its overhang.
        for (qint64 i = firstI; i <= lastI + 1; ++i) {
            const bool major = i % 5 == 0;
            const double w = (major ? minor * 1.8 : minor) + (pass == 0 ? 2 : 0);
            painter.setPen(
                QPen(pass == 0 ? style.streetCasing : (major ? style.majorStreet : style.street), w));
            painter.drawLine(QPointF(screenX(i), rect.top()), QPointF(screenX(i), rect.bottom()));
        }
        for (qint64 j = firstJ; j <= lastJ + 1; ++j) {
            const bool major = j % 5 == 0;
            const double w = (major ? minor * 1.8 : minor) + (pass == 0 ? 2 : 0);
            painter.setPen(
                QPen(pass == 0 ? style.streetCasing : (major ? style.majorStreet : style.street), w));
            painter.drawLine(QPointF(rect.left(), screenY(j)), QPointF(rect.right(), screenY(j)));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void MapRenderer::drawTiles(
    QPainter &painter, const QRectF &rect, const QPointF &origin, double zoom, MapTileSource &source)
{
    // The tile level is the zoom rounded to a whole number and clamped to the source's range, and
    // tiles are scaled by the rest. Zoom 14.4 uses level 14 tiles drawn 2^0.4 ≈ 1.32 times their
    // size.
    const int z = std::clamp(int(std::lround(zoom)), 0, MapTileSource::maxZoom);
    const double size = WebMercator::tileSize * std::pow(2.0, zoom - z);
    const int firstX = int(std::floor(origin.x() / size));
    // Rows are clamped to 0 … 2^z−1 because there are no tiles above or below the world; columns
    // are passed on unclamped.
    const int firstY = std::max(0, int(std::floor(origin.y() / size)));
    const int lastX = int(std::floor((origin.x() + rect.width()) / size));
    const int lastY = std::min((1 << z) - 1, int(std::floor((origin.y() + rect.height()) / size)));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            // A hair wider than the tile, so scaled tiles show no seams between them.
            const QRectF target(x * size - origin.x(), y * size - origin.y(), size + 0.5, size + 0.5);
            const QImage image = source.tile(z, x, y);
            if (!image.isNull()) {
                painter.drawImage(target, image);
                continue;
            }
            // Tries up to three levels coarser, only among tiles already cached. A parent at up
            // levels covers n × n children, and the child's share is column x mod n, row y mod n.
            // For x = 5, y = 3, up = 1 this is parent (2, 1), piece (1, 1), half its width.
            for (int up = 1; up <= 3 && z - up >= 0; ++up) {
                const QImage parent = source.cachedTile(z - up, x >> up, y >> up);
                if (parent.isNull())
                    continue;
                const int n = 1 << up;
                const double part = double(parent.width()) / n;
                // The column is first brought into 0 … 2^z−1 so a negative x gives a non-negative
                // piece index. For x = −1 at z = 2, ((−1 % 4) + 4) % 4 = 3, and 3 % 2 = 1.
                const int wrapped = ((x % (1 << z)) + (1 << z)) % (1 << z);
                const QRectF piece((wrapped % n) * part, (y % n) * part, part, part);
                painter.drawImage(target, parent, piece);
                break;
            }
        }
    }
    painter.restore();
}

void MapRenderer::drawAttribution(QPainter &painter, const QRectF &rect, const QString &text)
{
    if (text.isEmpty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(false);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The text is cut to the view width less 80 px, and its box is 10 px wider and 4 px taller
    // than the text, set on the bottom edge.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width() - 80);
    const QRectF box(rect.left(), rect.bottom() - metrics.height() - 4, metrics.horizontalAdvance(shown) + 10,
        metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(box);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, shown);
    painter.restore();
}

void MapRenderer::drawPlace(QPainter &painter, const QPointF &at, const QString &name, const MapStyle &style)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.label);
    painter.drawEllipse(at, 4, 4);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    // The name box is 160 px wide, centred on the dot, and starts 6 px below it.
    const QRectF box(at.x() - 80, at.y() + 6, 160, 18);
    // A halo in the background colour keeps the name readable over streets.
    painter.setPen(style.background);
    // Drawing the name four times, one pixel off in each direction, before the real one makes the
    // halo.
    for (const QPointF d : { QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1) })
        painter.drawText(box.translated(d), Qt::AlignHCenter | Qt::AlignTop, name);
    painter.setPen(style.label);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, name);
}

void MapRenderer::drawMyLocation(QPainter &painter, const QPointF &at, const MapStyle &style)
{
    // Three discs from the largest down: a faint halo of radius 18, a white ring of radius 9 and
    // the coloured dot of radius 6.5.
    QColor halo = style.myLocation;
    halo.setAlpha(50);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(at, 18, 18);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 9, 9);
    painter.setBrush(style.myLocation);
    painter.drawEllipse(at, 6.5, 6.5);
}

void MapRenderer::drawMarker(QPainter &painter, const QPointF &at, const MapMarker &marker)
{
    painter.save();
    painter.translate(at);
    // Translating before rotating turns the marker about its position. The icon rectangle starts
    // at minus the anchor's share of its size: a 32×40 icon with anchor (0.5, 1) spans (−16, −40)
    // to (16, 0).
    painter.rotate(marker.rotation());
    if (!marker.icon().isNull()) {
        // An invalid iconSize falls back to the image's own size.
        const QSize size = marker.iconSize().isValid() ? marker.iconSize() : marker.icon().size();
        painter.drawImage(QRectF(-size.width() * marker.groundAnchor().x(),
                              -size.height() * marker.groundAnchor().y(), size.width(), size.height()),
            marker.icon());
    } else {
        // The default pin: its tip on the position.
        QPainterPath pin;
        // The outline runs from the tip at the origin up the left side, arcs over the top of a
        // circle of radius 13 centred at (0, −28), and comes back down to the tip; the dark dot
        // sits at that centre.
        pin.moveTo(0, 0);
        pin.cubicTo(-4, -12, -13, -18, -13, -28);
        pin.arcTo(QRectF(-13, -41, 26, 26), 180, -180);
        pin.cubicTo(13, -18, 4, -12, 0, 0);
        painter.setPen(QPen(QColor(0xA5, 0x23, 0x1C), 1.5));
        painter.setBrush(QColor(0xE8, 0x45, 0x3C));
        painter.drawPath(pin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x8E, 0x1B, 0x15));
        painter.drawEllipse(QPointF(0, -28), 4.5, 4.5);
    }
    painter.restore();
}

} // namespace platform
