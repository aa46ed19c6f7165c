/*
 * Moves a widget from one point to another with a cubic ease-out animation, or places it at once
 * when the resolved duration is zero or the points match. In both cases the completion runs
 * afterwards through settle(), which queues it on the main queue tied to a context. Each slide is
 * a direct child animation of the widget with a fixed object name, so a new slide can find and
 * stop the previous one.
 */
#include "platform/ui/Transition.h"

#include "platform/app/Clock.h"
#include "platform/app/MainQueue.h"

#include <QVariantAnimation>
#include <QWidget>

namespace platform {

namespace {
const char *const slideName = "platformSlide";
}

void Transition::slide(
    QWidget *widget, QPoint from, QPoint to, QObject *context, std::function<void()> done, int durationMs)
{
    // A new slide of the same widget takes over from a running one.
    for (auto *old :
        widget->findChildren<QVariantAnimation *>(QLatin1String(slideName), Qt::FindDirectChildrenOnly)) {
        old->stop();
        old->deleteLater();
    }
    // A zero or negative result takes the immediate path below, which still defers `done` through
    // settle().
    const int ms = Animation::duration(durationMs);
    if (ms <= 0 || from == to) {
        widget->move(to);
        settle(context, std::move(done));
        return;
    }
    widget->move(from);
    auto *anim = new QVariantAnimation(widget);
    anim->setObjectName(QLatin1String(slideName));
    anim->setStartValue(QPointF(from));
    anim->setEndValue(QPointF(to));
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> target(widget);
    QObject::connect(anim, &QVariantAnimation::valueChanged, widget, [target](const QVariant &v) {
        if (target)
            target->move(v.toPointF().toPoint());
    });
    QPointer<QObject> guard(context);
    // A null context means `done` always runs. A context that existed at the start but is
    // destroyed before the animation finishes drops `done`.
    const bool hadContext = context != nullptr;
    QObject::connect(
        anim, &QAbstractAnimation::finished, widget, [guard, hadContext, done = std::move(done)]() mutable {
            if (hadContext && !guard)
                return;
            if (done)
                done();
        });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Transition::settle(QObject *context, std::function<void()> done)
{
    if (!done)
        return;
    MainQueue::async(context, std::move(done));
}

} // namespace platform
