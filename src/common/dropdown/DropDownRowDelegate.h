#pragma once

#include <QStyledItemDelegate>

// Draws one row of a drop-down field's option list the way a phone table cell looks: its own
// background, an optional image on the left, the text, and a checkmark on the right for the
// selected row. No selection highlight: the row colours say which one is chosen.
class DropDownRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int sideInset = 15;
    static constexpr int checkWidth = 14;
};
