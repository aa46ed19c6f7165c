#pragma once

#include <QListView>

class QAbstractItemModel;

// The option list of a drop-down field as it stands in the host view: rows drawn like phone table
// cells, no separators, slightly rounded corners, a slim scroll bar. It never takes the keyboard
// focus, so a tap on a row leaves the field's editing alone.
class DropDownOptionList : public QListView
{
    Q_OBJECT
public:
    DropDownOptionList(QWidget *host, QAbstractItemModel *model, const QColor &background);

    // The card behind a list: white, rounded like the list, ready for the card shadow.
    static QWidget *createCard(QWidget *host);
};
