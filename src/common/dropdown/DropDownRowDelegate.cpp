/*
 * Paints each row by hand from the model's roles, in this order: the background, the checkmark at
 * the right, the icon at the left, and then the text, elided into the space left between them.
 */
#include "common/dropdown/DropDownRowDelegate.h"

#include "common/dropdown/DropDownOptionModel.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

void drawCheckMark(QPainter *painter, const QRectF &box, const QColor &color)
{
    QPainterPath path;
    // The path runs through three points: the left edge at 55% of the height, the bottom at 38% of
    // the width, and the top-right corner.
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.lineTo(box.right(), box.top());
    QPen pen(color, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

} // namespace

void DropDownRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved and restored because the opacity, pen, brush and font all change below.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The opacity covers the whole row, background included.
    painter->setOpacity(index.data(DropDownOptionModel::RowOpacityRole).toReal());

    const QRect rect = option.rect;
    painter->fillRect(rect, index.data(Qt::BackgroundRole).value<QBrush>());

    QRect content = rect.adjusted(sideInset, 0, -sideInset, 0);
    if (index.data(DropDownOptionModel::CheckMarkRole).toBool()) {
        const qreal side = checkWidth;
        // The + 1 lines the box's right edge up with content's outer edge, since QRect::right is
        // one pixel inside. With checkWidth 14 the box is 14 by 11.2, centred on the row.
        const QRectF box(content.right() - side + 1, rect.center().y() - side * 0.4, side, side * 0.8);
        drawCheckMark(painter, box, index.data(Qt::ForegroundRole).value<QBrush>().color());
        content.setRight(content.right() - side - 10);
    }

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        // A 30-pixel row gets a 24-pixel icon, and a 20-pixel row a 14-pixel one.
        const int side = qMax(0, qMin(24, rect.height() - 6));
        const QRect iconRect(content.left(), rect.center().y() - side / 2, side, side);
        icon.paint(painter, iconRect);
        content.setLeft(iconRect.right() + 1 + 10);
    }

    const QFont font = index.data(Qt::FontRole).value<QFont>();
    painter->setFont(font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
    const auto align = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    const QString text = QFontMetrics(font).elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, qMax(0, content.width()));
    // The model's horizontal alignment is kept, but the text is always centred vertically.
    painter->drawText(content, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
    painter->restore();
}

QSize DropDownRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(option.rect.width(), index.data(Qt::SizeHintRole).toSize().height());
}
