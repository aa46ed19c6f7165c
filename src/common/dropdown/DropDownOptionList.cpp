/*
 * Builds a drop-down's option list and the card behind it. The list is a borderless list view with
 * no selection, styled by a stylesheet and drawn by the row delegate over the caller's model. The
 * card is a plain styled widget.
 */
#include "common/dropdown/DropDownOptionList.h"

#include "common/dropdown/DropDownRowDelegate.h"

DropDownOptionList::DropDownOptionList(QWidget *host, QAbstractItemModel *model, const QColor &background)
    : QListView(host)
{
    setObjectName(QStringLiteral("dropDownList"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // HexArgb keeps the colour's alpha in the stylesheet. The zero-height add-line and sub-line
    // remove the scroll bar's arrow buttons.
    setStyleSheet(
        QStringLiteral("QListView { background: %1; border: none; border-radius: 3px; }"
                       "QScrollBar:vertical { width: 4px; background: transparent; margin: 3px 1px; }"
                       "QScrollBar::handle:vertical { background: rgba(0,0,0,90); border-radius: 2px;"
                       " min-height: 20px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(background.name(QColor::HexArgb)));
    setItemDelegate(new DropDownRowDelegate(this));
    setModel(model);
}

QWidget *DropDownOptionList::createCard(QWidget *host)
{
    auto *card = new QWidget(host);
    card->setObjectName(QStringLiteral("dropDownShadow"));
    // Without this attribute a plain QWidget does not paint its stylesheet background. The id
    // selector keeps the style off the card's children.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#dropDownShadow { background: white; border-radius: 3px; }"));
    card->setFocusPolicy(Qt::NoFocus);
    return card;
}
