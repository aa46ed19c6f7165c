#pragma once

#include "platform/ui/PopoverContent.h"

#include <QWidget>

class QLabel;

// The pop-over hint with a bold title and the "customer-service" icon, used by the form's
// similar-company hint and the home screen's update hint. The presenter shows it on white, arrow up.
// Users give Title its text and two lines (word wrap on).
class CustomPopOverViewBtn : public QWidget, public platform::PopoverContent
{
    Q_OBJECT
public:
    explicit CustomPopOverViewBtn(const QRect &frame, QWidget *parent = nullptr);

    // 60 points high, not 40: the title (y 10 to 50) and the icon (y 17 to 47) would otherwise hang
    // out of the bubble and be cut off.
    QSize contentSize() const override { return { 300, 60 }; }
    QColor popoverBackground() const override { return Qt::white; }
    ArrowDirection arrowDirection() const override { return ArrowDirection::Up; }

    QLabel *Title;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();

    QLabel *icon_;
};
