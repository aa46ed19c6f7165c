/*
 * Shows card rows through a private list model, with a delegate that paints each row and reads its
 * title, lines and trailing text back through custom roles. setRows replaces all rows in one model
 * reset. Raw mouse presses are turned into taps and long presses by a counter: each press, drift
 * past the tolerance, release or new set of rows bumps press_, so a delayed long-press callback
 * from an older press finds a different value and does nothing.
 */
#include "common/CardListView.h"

#include "platform/app/MainQueue.h"
#include "platform/ui/Theme.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

using platform::Theme;

namespace {

constexpr int cardInsetX = 16;
constexpr int cardInsetY = 5;
constexpr int cardPaddingX = 16;
// Manhattan distance in viewport pixels a press may drift before it stops counting as a tap or
// long press.
constexpr int moveTolerance = 10;

// Roles start past Qt::UserRole so they never clash with Qt's own roles.
enum Role { TitleRole = Qt::UserRole + 1, LinesRole, TrailingRole };

class CardRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return { option.rect.width(), CardListView::rowHeight };
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The card sits 16 in from each side and 5 from top and bottom, so an 80-high row gives a
        // 70-high card with a 10 gap between neighbours.
        const QRectF card = QRectF(option.rect).adjusted(cardInsetX, cardInsetY, -cardInsetX, -cardInsetY);
        // A soft shadow all around the card, drawn as a few widening translucent outlines.
        for (int i = 3; i >= 1; --i) {
            QPainterPath halo;
            halo.addRoundedRect(card.adjusted(-i, -i, i, i), Theme::cardRadius + i, Theme::cardRadius + i);
            // The outermost outline (i = 3) is faintest at alpha 5, then 10 and 15 nearer the
            // card, so the overlapping fills darken toward the card's edge.
            p->fillPath(halo, QColor(0, 0, 0, 5 + (3 - i) * 5));
        }
        QPainterPath path;
        path.addRoundedRect(card, Theme::cardRadius, Theme::cardRadius);
        const bool selected = option.state & QStyle::State_Selected;
        p->fillPath(path, selected ? Theme::accentTint() : Theme::surface());
        if (selected) {
            p->setPen(QPen(Theme::accent(), 1.5));
            p->drawPath(path);
        }

        const QString title = index.data(TitleRole).toString();
        const QStringList lines = index.data(LinesRole).toStringList();
        const QString trailing = index.data(TrailingRole).toString();

        QRectF text = card.adjusted(cardPaddingX, 0, -cardPaddingX, 0);
        // The trailing text is drawn right-aligned first, and its width plus 12 is taken off the
        // text area, so title and lines are elided before they reach it.
        if (!trailing.isEmpty()) {
            const QFont trailingFont = Theme::font(Theme::bodySize, QFont::DemiBold);
            p->setFont(trailingFont);
            p->setPen(Theme::accent());
            const int width = QFontMetrics(trailingFont).horizontalAdvance(trailing);
            p->drawText(QRectF(text.right() - width, text.top(), width, text.height()),
                Qt::AlignRight | Qt::AlignVCenter, trailing);
            text.setRight(text.right() - width - 12);
        }

        const QFont titleFont = Theme::font(Theme::bodySize, QFont::Bold);
        const QFont lineFont = Theme::font(14);
        const int titleHeight = QFontMetrics(titleFont).height();
        const int lineHeight = QFontMetrics(lineFont).height();
        const int shownLines = std::min<int>(lines.size(), 2);
        const qreal blockHeight = titleHeight + shownLines * (lineHeight + 2);
        qreal y = text.top() + (text.height() - blockHeight) / 2;

        p->setFont(titleFont);
        p->setPen(Theme::text());
        p->drawText(QRectF(text.left(), y, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, int(text.width())));
        y += titleHeight + 2;
        p->setFont(lineFont);
        p->setPen(Theme::secondaryText());
        for (int i = 0; i < shownLines; ++i) {
            p->drawText(QRectF(text.left(), y, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(lineFont).elidedText(lines.at(i), Qt::ElideRight, int(text.width())));
            y += lineHeight + 2;
        }
        p->restore();
    }
};

} // namespace

class CardRowModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<CardRow> rows;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const CardRow &row = rows.at(index.row());
        switch (role) {
        // Display and accessible text join the non-empty parts with commas: title "Pump", lines
        // {"", "Room 2"} and an empty trailing give "Pump, Room 2".
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            QStringList parts { row.title };
            parts += row.lines;
            if (!row.trailing.isEmpty())
                parts << row.trailing;
            parts.removeAll(QString());
            return parts.join(QStringLiteral(", "));
        }
        case TitleRole:
            return row.title;
        case LinesRole:
            return row.lines;
        case TrailingRole:
            return row.trailing;
        default:
            return {};
        }
    }

    // One model reset, so the view drops its old selection and current index together with the old
    // rows.
    void reset(const QList<CardRow> &newRows)
    {
        beginResetModel();
        rows = newRows;
        endResetModel();
    }
};

CardListView::CardListView(QWidget *parent)
    : QListView(parent)
    , model_(new CardRowModel(this))
{
    setModel(model_);
    setItemDelegate(new CardRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CardListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    // Applies the default gap of 10 as the top viewport margin.
    setSpacingHeight(spacingHeight_);
}

void CardListView::setRows(const QList<CardRow> &rows)
{
    // A long press under way belongs to the rows it started on.
    ++press_;
    pressedRow_ = -1;
    model_->reset(rows);
}

QList<CardRow> CardListView::rows() const
{
    return model_->rows;
}

int CardListView::rowCount() const
{
    return int(model_->rows.size());
}

void CardListView::setSpacingHeight(int height)
{
    spacingHeight_ = height;
    // The gap lies only above the first row: it is a top viewport margin, not spacing between
    // rows.
    setViewportMargins(0, height, 0, 0);
}

QRect CardListView::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return visualRect(model_->index(row));
}

int CardListView::rowAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

void CardListView::mousePressEvent(QMouseEvent *event)
{
    // The base class handles selection first. Then a new press number is taken, and only a left
    // press that lands on a row is watched.
    QListView::mousePressEvent(event);
    const quint64 press = ++press_;
    longPressed_ = false;
    pressedRow_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    pressPoint_ = event->position().toPoint();
    if (pressedRow_ < 0)
        return;
    // Fires longPressMs later only if no newer press, drift or release has changed press_ in the
    // meantime. longPressed_ then keeps the following release from also reporting a tap.
    platform::MainQueue::after(longPressMs, this, [this, press] {
        if (press != press_ || pressedRow_ < 0)
            return;
        longPressed_ = true;
        Q_EMIT rowLongPressed(pressedRow_);
    });
}

void CardListView::mouseMoveEvent(QMouseEvent *event)
{
    // Drifting more than moveTolerance ends the watch: the pending long press is dropped, and the
    // release will not count as a tap.
    if (pressedRow_ >= 0 && (event->position().toPoint() - pressPoint_).manhattanLength() > moveTolerance) {
        ++press_;
        pressedRow_ = -1;
    }
    QListView::mouseMoveEvent(event);
}

void CardListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    // The state is read before it is reset. A tap needs a watched left press, no long press, and a
    // release over the same row the press started on.
    const int row = pressedRow_;
    const bool wasLong = longPressed_;
    ++press_;
    pressedRow_ = -1;
    longPressed_ = false;
    if (row >= 0 && !wasLong && event->button() == Qt::LeftButton
        && rowAt(event->position().toPoint()) == row)
        Q_EMIT rowSelected(row);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter on the current row reports it as a tap and is not passed on to the list.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT rowSelected(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void CardListView::contextMenuEvent(QContextMenuEvent *event)
{
    // Delivered through the viewport, so the position is already the viewport's.
    const int row = rowAt(event->pos());
    if (row >= 0)
        Q_EMIT rowLongPressed(row);
}
