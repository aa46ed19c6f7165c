/*
 * Drives the drop-down list's movements with Qt property animations: frame animates geometry on a
 * spring easing, fadeIn animates a temporary opacity effect, fadeShadowOut animates the drop
 * shadow's colour, and after schedules follow-up work. Each duration first passes through
 * Animation::duration, and a result of zero or less makes the change land at once. Each animation
 * is parented to the object it animates and deletes itself when it stops.
 */
#include "common/dropdown/DropDownMotion.h"

#include "platform/app/Clock.h"
#include "platform/app/MainQueue.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <cmath>

using platform::Animation;

namespace {

// A damped spring that has come to rest (within a thousandth) at the end of the animation, so
// that the duration a caller asks for is the time the movement takes.
qreal spring(qreal t, qreal damping)
{
    // The clamps make the curve hit exactly 0 and 1, since the formula alone is still about a
    // thousandth off at t = 1.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // damping * omega is always 6.9, so the decay at t = 1 is e^-6.9, about 0.001. The square root
    // needs damping below 1, which both callers keep.
    const qreal omega = 6.9 / damping;
    const qreal damped = omega * std::sqrt(1 - damping * damping);
    const qreal decay = std::exp(-damping * omega * t);
    return 1 - decay * (std::cos(damped * t) + damping * omega / damped * std::sin(damped * t));
}

qreal bouncy(qreal t)
{
    // At 0.4 the curve overshoots past 1 and swings back before it settles.
    return spring(t, 0.4);
}

qreal firm(qreal t)
{
    return spring(t, 0.9);
}

void startAfter(QAbstractAnimation *animation, int delayMs)
{
    // The timer's context is the animation itself, so deleting an animation that has not started
    // yet cancels its start.
    if (delayMs > 0)
        QTimer::singleShot(
            delayMs, animation, [animation] { animation->start(QAbstractAnimation::DeleteWhenStopped); });
    else
        animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void stopAnimations(QWidget *widget, const char *name)
{
    // Only direct children are searched, which is where frame parents its animations. Deleting one
    // stops it wherever it had got to.
    const auto running = widget->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    for (QPropertyAnimation *animation : running) {
        if (animation->propertyName() == name)
            delete animation;
    }
}

} // namespace

QEasingCurve DropDownMotion::curve(Spring kind)
{
    QEasingCurve easing;
    easing.setCustomType(kind == Spring::Bouncy ? bouncy : firm);
    return easing;
}

void DropDownMotion::frame(QWidget *widget, const QRect &target, int delayMs, int durationMs, Spring kind)
{
    if (!widget)
        return;
    stopAnimations(widget, "geometry");
    const int ms = Animation::duration(durationMs);
    if (ms <= 0) {
        widget->setGeometry(target);
        return;
    }
    // No start value is set, so the move begins from the widget's geometry at the moment it
    // starts, after any delay.
    auto *animation = new QPropertyAnimation(widget, "geometry", widget);
    animation->setEndValue(target);
    animation->setDuration(ms);
    animation->setEasingCurve(curve(kind));
    startAfter(animation, Animation::duration(delayMs));
}

void DropDownMotion::fadeIn(QWidget *widget, int durationMs)
{
    if (!widget)
        return;
    const int ms = Animation::duration(durationMs);
    if (ms <= 0)
        return;
    // This replaces any effect the widget already had.
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // An opacity effect renders the list off-screen; it goes once the list is opaque.
    QObject::connect(animation, &QAbstractAnimation::finished, widget, [widget, effect] {
        // Only this fade's own effect is removed; an effect set on the widget since then stays.
        if (widget->graphicsEffect() == effect)
            widget->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DropDownMotion::fadeShadowOut(QWidget *widget, int delayMs, int durationMs)
{
    auto *shadow = widget ? qobject_cast<QGraphicsDropShadowEffect *>(widget->graphicsEffect()) : nullptr;
    if (!shadow)
        return;
    const int ms = Animation::duration(durationMs);
    if (ms <= 0) {
        shadow->setColor(QColor(0, 0, 0, 0));
        return;
    }
    // The colour runs to transparent black from its current value, with the default linear easing.
    auto *animation = new QPropertyAnimation(shadow, "color", shadow);
    animation->setEndValue(QColor(0, 0, 0, 0));
    animation->setDuration(ms);
    startAfter(animation, Animation::duration(delayMs));
}

void DropDownMotion::after(int delayMs, int durationMs, QObject *context, std::function<void()> fn)
{
    // Delay and duration are scaled separately. With both at zero, fn still goes through the main
    // queue rather than running inside the caller.
    const int ms = Animation::duration(delayMs) + Animation::duration(durationMs);
    if (ms > 0)
        platform::MainQueue::after(ms, context, std::move(fn));
    else
        platform::MainQueue::async(context, std::move(fn));
}
