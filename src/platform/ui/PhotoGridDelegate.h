#pragma once

#include <QStyledItemDelegate>

namespace platform {

// A cell of the photo picker's grid: the picture's thumbnail (a grey square while it is drawn, a
// file icon on it when the file is no readable picture), a folder's icon on a light square, the name
// under it and, on a picture, the round tick that shows whether it is chosen.
class PhotoGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's height; its width is the grid's.
    static int cellHeight();
    static QFont nameFont();

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace platform
