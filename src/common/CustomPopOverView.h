#pragma once

#include "platform/ui/PopoverContent.h"

#include <QWidget>

class QLabel;
class QTextEdit;

// The pop-over content of the form's long-text editors: a title on top and a text view filling
// the rest. The presenter shows it at 300 x 400 on white, arrow down.
class CustomPopOverView : public QWidget, public platform::PopoverContent
{
    Q_OBJECT
public:
    explicit CustomPopOverView(const QRect &frame, QWidget *parent = nullptr);

    QSize contentSize() const override { return { 300, 400 }; }
    QColor popoverBackground() const override { return Qt::white; }
    ArrowDirection arrowDirection() const override { return ArrowDirection::Down; }

    QTextEdit *MyTxview;
    QLabel *Title;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
};
