/*
 * Draws a ring whose target value is kept in 0..1 while the drawn value glides toward it. setValue
 * stores the target, updates the accessible description, and then either jumps the drawn value or
 * animates it from where it is now; each animation step sets shown_ and repaints. paintEvent draws
 * the ground disc with the track around it, the arc for shown_ and the percentage of shown_, so
 * arc and text move together while accessibility reports the target.
 */
#include "platform/ui/ProgressRing.h"

#include "platform/app/Clock.h"
#include "platform/ui/KitAccessibility.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace platform {
namespace {

constexpr int glideMs = 350;

} // namespace

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent)
    , color_(Theme::accent())
    , trackColor_(Theme::accentTint())
    , groundColor_(Theme::surface())
{
    KitAccessibility::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        shown_ = v.toReal();
        update();
    });
    setAccessibleDescription(percentageText());
}

ProgressRing::~ProgressRing() = default;

QString ProgressRing::percentageText() const
{
    return QStringLiteral("%1 %").arg(qRound(value_ * 100.0));
}

void ProgressRing::setValue(qreal value)
{
    // NaN becomes 0 and anything else is bounded, so 1.7 is stored as 1 and -0.2 as 0.
    const qreal v = std::isnan(value) ? 0.0 : qBound<qreal>(0.0, value, 1.0);
    // qFuzzyCompare fails near zero, so both sides are offset by 1. Setting the same value again
    // emits nothing and restarts no animation.
    if (qFuzzyCompare(1.0 + v, 1.0 + value_))
        return;
    value_ = v;
    setAccessibleDescription(percentageText());
    animation_->stop();
    const int ms = Animation::duration(glideMs);
    // A hidden ring, or a duration of zero or less, jumps straight to the new value. Otherwise the
    // glide starts from what is drawn now, so a change during a glide continues smoothly.
    if (ms <= 0 || !isVisible()) {
        shown_ = v;
        update();
    } else {
        animation_->setDuration(ms);
        animation_->setStartValue(shown_);
        animation_->setEndValue(v);
        animation_->start();
    }
    Q_EMIT valueChanged(v);
}

void ProgressRing::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void ProgressRing::setTrackColor(const QColor &color)
{
    trackColor_ = color;
    update();
}

void ProgressRing::setGroundColor(const QColor &color)
{
    groundColor_ = color;
    update();
}

void ProgressRing::setLineWidth(qreal width)
{
    lineWidth_ = qMax<qreal>(1.0, width);
    update();
}

void ProgressRing::setShowsPercentage(bool shows)
{
    showsPercentage_ = shows;
    update();
}

QSize ProgressRing::sizeHint() const
{
    return QSize(72, 72);
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is inset by the pen width plus one so the stroke stays inside the widget: 72 by 72
    // with width 6 gives side 65.
    const qreal side = qMin(width(), height()) - lineWidth_ - 1.0;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);

    // The ground filled and the track drawn over its edge, so that nothing shows between them.
    p.setPen(QPen(isEnabled() ? trackColor_ : Theme::background(), lineWidth_));
    p.setBrush(groundColor_);
    p.drawEllipse(ring);
    if (shown_ > 0.0) {
        p.setPen(QPen(isEnabled() ? color_ : Theme::disabledFill(), lineWidth_, Qt::SolidLine, Qt::RoundCap));
        // Clockwise from twelve o'clock: Qt counts counter-clockwise from three.
        p.drawArc(ring, 90 * 16, -int(std::round(shown_ * 360.0 * 16)));
    }
    if (showsPercentage_) {
        // The text scales with the ring at about a quarter of its side, with a floor of 10: side
        // 65 gives 16.
        QFont f = Theme::font(qMax(10, int(side * 0.26)), QFont::DemiBold);
        p.setFont(f);
        p.setPen(isEnabled() ? Theme::text() : Theme::disabledText());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 %").arg(qRound(shown_ * 100.0)));
    }
}

} // namespace platform
