/*
 * Paints each cell of the photo grid by hand: a square centred near the top holding a folder icon
 * or a picture's thumbnail, a pick tick on pictures that carry a check state, and the item's name
 * below. Enabled items get a fixed cell size built from the same constants, so paint and sizeHint
 * stay in step; disabled items fall back to the stock look.
 */
#include "platform/ui/PhotoGridDelegate.h"

#include "platform/ui/FileBrowserModel.h"
#include "platform/ui/PhotoThumbnail.h"
#include "platform/ui/PictureThumbnails.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace platform {

namespace {

constexpr int side = PictureThumbnails::side;
constexpr int pad = 6;
constexpr int tick = 24;

void paintTick(QPainter &p, const QRect &square, bool chosen)
{
    // The tick's circle sits 4 px inside the square's top-right corner; its white outline keeps it
    // visible on any thumbnail.
    const QRectF circle(square.right() - tick - 4, square.top() + 4, tick, tick);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (chosen) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Theme::accent());
        p.drawEllipse(circle);
        QPainterPath mark;
        mark.moveTo(circle.left() + 6.5, circle.center().y() + 0.5);
        mark.lineTo(circle.left() + 10.5, circle.center().y() + 4.5);
        mark.lineTo(circle.right() - 6, circle.top() + 8);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
    } else {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(circle);
    }
    p.restore();
}

} // namespace

QFont PhotoGridDelegate::nameFont()
{
    return Theme::font(Theme::captionSize);
}

int PhotoGridDelegate::cellHeight()
{
    // Three pads of 6 px plus the square and one line of caption text, the same stack that paint
    // lays out from the top.
    return pad + side + pad + QFontMetrics(nameFont()).height() + pad;
}

QSize PhotoGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!(index.flags() & Qt::ItemIsEnabled))
        return QStyledItemDelegate::sizeHint(option, index);
    return { side + 2 * pad, cellHeight() };
}

void PhotoGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The note of an empty folder is a plain row.
    if (!(index.flags() & Qt::ItemIsEnabled)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect cell = option.rect;
    // Centred across whatever width the view gives the cell, and one pad below the cell's top.
    const QRect square(cell.left() + (cell.width() - side) / 2, cell.top() + pad, side, side);
    const bool folder = index.data(FileBrowserModel::FolderRole).toBool();
    const QVariant decoration = index.data(Qt::DecorationRole);

    if (folder) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::accentTint());
        painter->drawRoundedRect(square, Theme::cardRadius, Theme::cardRadius);
        painter->restore();
        const QIcon icon = decoration.value<QIcon>();
        // Inset by a quarter of the side on every edge, the icon fills the middle half of the
        // square.
        icon.paint(painter, square.adjusted(side / 4, side / 4, -side / 4, -side / 4));
    } else {
        const QPixmap thumb = decoration.value<QPixmap>();
        PhotoThumbnail::paintRounded(*painter, square, thumb);
        // A null pixmap on its own means the thumbnail is not drawn yet; only with the failed flag
        // set does the file icon, a third of the side, go on top.
        if (thumb.isNull() && index.data(FileBrowserModel::ThumbnailFailedRole).toBool()) {
            const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            file.paint(painter, square.adjusted(side / 3, side / 3, -side / 3, -side / 3));
        }
        const QVariant check = index.data(Qt::CheckStateRole);
        // Items with no check state get no tick at all.
        if (check.isValid())
            paintTick(*painter, square, static_cast<Qt::CheckState>(check.toInt()) == Qt::Checked);
    }

    const QFont font = nameFont();
    const QFontMetrics metrics(font);
    // The text starts one pad below the square (bottom() is the square's last pixel row, hence the
    // +1) and keeps 2 px from each side.
    const QRect text(cell.left() + 2, square.bottom() + 1 + pad, cell.width() - 4, metrics.height());
    painter->save();
    painter->setFont(font);
    painter->setPen(Theme::text());
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
    painter->restore();
}

} // namespace platform
