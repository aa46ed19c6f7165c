#include "common/CustomPopOverViewBtn.h"

#include "platform/ui/Assets.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// Bold 13 unless the text needs more than the title's two lines; then a little smaller, down to 10,
// so the whole hint stays readable instead of losing its last words.
QFont fittedTitleFont(const QLabel *title)
{
    QFont font = title->font();
    font.setBold(true);
    for (int px = 13; px >= 10; --px) {
        font.setPixelSize(px);
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, title->width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, title->text());
        if (needed.height() <= title->height())
            break;
    }
    return font;
}

} // namespace

CustomPopOverViewBtn::CustomPopOverViewBtn(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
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
    Title->setFont(fittedTitleFont(Title));
    icon_->setGeometry(250, 17, 30, 30);
    setAccessibleName(Title->text());
}
