/*
 * A fixed-layout view with a bold, centred title and a 30-point icon at a fixed spot. The
 * constructor builds both labels once, and layoutSubviews restyles them both at the end of
 * construction and after every resize.
 */
#include "shell/CustomPopOverViewBtn.h"

#include "platform/ui/Assets.h"

#include <QLabel>

CustomPopOverViewBtn::CustomPopOverViewBtn(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
    // Fixed rectangles: the title spans x 25 to 225 and the icon x 250 to 280, whatever the view's
    // width.
    Title->setGeometry(25, 10, 200, 40);

    // One icon for the life of the view; laying out again must not stack up copies of it.
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("customerServiceIcon"));
    icon_->setGeometry(250, 17, 30, 30);
    icon_->setScaledContents(true);
    icon_->setPixmap(platform::Assets::pixmap(QStringLiteral("customer-service"), QSize(30, 30)));
    layoutSubviews();
}

void CustomPopOverViewBtn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void CustomPopOverViewBtn::layoutSubviews()
{
    Title->setAlignment(Qt::AlignCenter);
    QPalette pal = Title->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    Title->setPalette(pal);
    QFont bold = Title->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    Title->setFont(bold);
    icon_->setGeometry(250, 17, 30, 30);
    // The accessible name copies the title as it was at the last layout, so a later text change
    // shows up only after the next resize.
    setAccessibleName(Title->text());
}
