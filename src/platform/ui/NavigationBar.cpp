/*
 * Builds a bar with a back button (hidden at first) that emits backRequested when clicked, a bold
 * centred title, and optional side widgets. These are placed by hand in relayout instead of
 * through a layout. Each setter that changes a side calls relayout, and so does each resize, so
 * the title stays centred between equal margins as wide as the widest side needs. The left widget
 * and the back button take turns: showing one hides the other.
 */
#include "platform/ui/NavigationBar.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace platform {

namespace {

// Draws a left-pointing chevron on a 24-point canvas at twice the pixel density (48×48 device
// pixels), so it stays sharp on dense screens. The stroke runs from (15,4) to the point (7,12) and
// back to (15,20).
QIcon chevronIcon(const QColor &color)
{
    QPixmap pm(QSize(24, 24) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(15, 4);
    path.lineTo(7, 12);
    path.lineTo(15, 20);
    p.drawPath(path);
    return QIcon(pm);
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    // height here is the class constant 44, not QWidget::height(); relayout and paintEvent use the
    // same constant.
    setFixedHeight(height);

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setText(QStringLiteral("Atrás"));
    back_->setAccessibleName(QStringLiteral("Atrás"));
    back_->setIcon(chevronIcon(QColor(0, 122, 255)));
    back_->setIconSize(QSize(22, 22));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #007AFF; font-size: 16px; "
                                        "padding: 0 6px 0 0; background: transparent; }"));
    // Stays hidden until setBackVisible(true); isBackVisible and relayout test isHidden, which
    // reflects this explicit hide even before the bar itself is shown.
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &NavigationBar::backRequested);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("navigationTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPixelSize(17);
    f.setBold(true);
    title_->setFont(f);
    title_->setStyleSheet(QStringLiteral("color: #111;"));
}

void NavigationBar::setTitle(const QString &title)
{
    title_->setText(title);
    title_->setAccessibleName(title);
}

QString NavigationBar::title() const
{
    return title_->text();
}

void NavigationBar::setBackVisible(bool visible)
{
    back_->setVisible(visible);
    // The left widget shows only while there is no back button.
    if (left_)
        left_->setVisible(!visible);
    relayout();
}

bool NavigationBar::isBackVisible() const
{
    return !back_->isHidden();
}

void NavigationBar::setLeftWidget(QWidget *widget)
{
    // A replaced widget is hidden but stays a child of the bar; passing the same widget again
    // keeps it, and passing null only hides the old one.
    if (left_ && left_ != widget)
        left_->hide();
    left_ = widget;
    if (widget) {
        widget->setParent(this);
        // Reparenting leaves a widget hidden, so its visibility is set again: it shows only if the
        // back button does not hold the left side.
        widget->setVisible(back_->isHidden());
    }
    relayout();
}

void NavigationBar::setRightWidget(QWidget *widget)
{
    if (right_ && right_ != widget)
        right_->hide();
    right_ = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    relayout();
}

void NavigationBar::relayout()
{
    const int h = height;
    const QSize backSize = back_->sizeHint();
    back_->setGeometry(4, (h - backSize.height()) / 2, backSize.width(), backSize.height());
    // side is the margin kept on both sides of the title: the widest of back button + 4, shown
    // left widget + 8, right widget + 8, and at least 56. E.g. a right widget 80 wide gives side
    // 88, so on a 375-wide bar the title spans x 88 to 287, still centred with an empty left.
    int side = back_->isHidden() ? 0 : backSize.width() + 4;
    if (left_ && !left_->isHidden()) {
        const QSize s = left_->sizeHint();
        left_->setGeometry(8, (h - s.height()) / 2, s.width(), s.height());
        side = std::max(side, s.width() + 8);
    }
    if (right_) {
        const QSize s = right_->sizeHint();
        right_->setGeometry(width() - s.width() - 8, (h - s.height()) / 2, s.width(), s.height());
        side = std::max(side, s.width() + 8);
    }
    side = std::max(side, 56);
    // std::max keeps the title width at 0 on a bar narrower than twice side.
    title_->setGeometry(side, 0, std::max(0, width() - 2 * side), h);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A light fill with a 1-pixel translucent line along the bottom edge as the separator.
    p.fillRect(rect(), QColor(248, 248, 248));
    p.fillRect(QRect(0, height - 1, width(), 1), QColor(0, 0, 0, 40));
}

} // namespace platform
