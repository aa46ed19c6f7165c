#pragma once

#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>

#include <functional>

class CardRowModel;

// One row of a card list: a bold title, up to two lines under it and an optional text on the right
// (a time, a count).
struct CardRow
{
    QString title;
    QStringList lines;
    QString trailing;

    bool operator==(const CardRow &) const = default;
};

// The list look of the document screens: one white rounded card with a soft shadow per row, 80
// points high, under a clear gap of spacingHeight. Rows are replaced as a whole (setRows), never
// appended to, so a list always shows exactly one answer.
//
// A tap (or Return) on a row reports rowSelected; a press held for longPressMs, or a right click,
// reports rowLongPressed instead. Rows stay selected after a tap, as the screens want.
class CardListView : public QListView
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 80;
    static constexpr int longPressMs = 500;

    explicit CardListView(QWidget *parent = nullptr);

    void setRows(const QList<CardRow> &rows);
    QList<CardRow> rows() const;
    int rowCount() const;

    void setSpacingHeight(int height);
    int spacingHeight() const { return spacingHeight_; }

    // The rectangle of row in the viewport's coordinates (empty past the end): where a person taps.
    QRect rowRect(int row) const;
    // The row under a point of the viewport, or -1.
    int rowAt(const QPoint &viewportPoint) const;

Q_SIGNALS:
    void rowSelected(int row);
    void rowLongPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CardRowModel *model_;
    int spacingHeight_ = 10;
    // The press being watched for a long press; a new press or a release ends it.
    quint64 press_ = 0;
    int pressedRow_ = -1;
    QPoint pressPoint_;
    bool longPressed_ = false;
};
