/*
 * Draws a red disc with a centred white label, number, over it and, when animated, a red ring that
 * sweeps clockwise from the top around the disc. Mouse events pass through the widget to whatever
 * lies under it. animateStroke drives strokeEnd_ from 0 to 1, and paintEvent turns that fraction
 * into the arc's span.
 */
#include "servicesheet/form/CircleNotification.h"

#include "platform/app/Clock.h"
#include "platform/ui/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

CircleNotification::CircleNotification(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notification"));
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    number = new QLabel(this);
    number->setObjectName(QStringLiteral("number"));
    number->setAlignment(Qt::AlignCenter);
    number->setFont(platform::Theme::font(13, QFont::Bold));
    number->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    number->setGeometry(0, 0, frame.width(), frame.height());
}

void CircleNotification::animateStroke(double durationSeconds)
{
    // When the animation helper gives zero or less, the full ring is drawn at once; any running
    // animation is deleted first, so only one writes strokeEnd_.
    const int ms = platform::Animation::duration(int(durationSeconds * 1000));
    delete animation_;
    animation_ = nullptr;
    if (ms <= 0) {
        strokeEnd_ = 1;
        update();
        return;
    }
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(ms);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        strokeEnd_ = v.toReal();
        update();
    });
    animation_->start();
}

void CircleNotification::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc is 10 pixels narrower than the widget so the ring, drawn 2 pixels outside it, still
    // fits: for a widget 30 wide the radius is 10 and the ring's radius 12.
    const qreal radius = (width() - 10) / 2.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF disc(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x2D, 0x27));
    p.drawEllipse(disc);
    if (strokeEnd_ > 0) {
        p.setPen(QPen(QColor(0xE5, 0x2D, 0x27), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree and a negative span runs clockwise: at strokeEnd_
        // 0.5 the arc goes from 12 o'clock through 180 degrees to 6 o'clock.
        p.drawArc(disc.adjusted(-2, -2, 2, 2), 90 * 16, -int(strokeEnd_ * 360 * 16));
    }
}
