#pragma once

#include <QObject>
#include <QPointer>

class QFrame;
class QWidget;

// The line under a drop-down field: 1 point while its list is closed, 2 points while it is open.
// Exactly one of the two shows at a time, however often the list opens and closes.
class FieldUnderline : public QObject
{
    Q_OBJECT
public:
    explicit FieldUnderline(QWidget *field);

    void thicken();
    void thin();
    bool isThick() const { return thick_; }
    // The line that shows now.
    QFrame *visibleLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> field_;
    QFrame *thin_ = nullptr;
    QFrame *thickLine_ = nullptr;
    bool thick_ = false;
};
