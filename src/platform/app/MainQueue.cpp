/*
 * Defers work to the GUI thread's event loop, either on the next turn or after a delay, and builds
 * a repeating timer and a counter of outstanding work on that deferral. When Clock runs fake time,
 * delays go through Clock's fake schedule instead of QTimer, but due work is still passed to async
 * so it runs from the event loop. Work given a context is skipped once that context is destroyed;
 * a null context binds it to the application object.
 */
#include "platform/app/MainQueue.h"

#include "platform/app/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace platform {

void MainQueue::async(QObject *context, std::function<void()> fn)
{
    QObject *target = context ? context : QCoreApplication::instance();
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

void MainQueue::after(int ms, QObject *context, std::function<void()> fn)
{
    if (Clock::isFake()) {
        // Due work is still delivered from the event loop, never inside Clock::advance's caller.
        QPointer<QObject> guard(context);
        // hadContext tells a null context, which always runs, apart from a context that was given
        // and has since been destroyed, which is skipped.
        const bool hadContext = context != nullptr;
        Clock::scheduleFake(ms, context, [guard, hadContext, fn = std::move(fn)]() mutable {
            if (hadContext && !guard)
                return;
            async(guard.data(), std::move(fn));
        });
        return;
    }
    QObject *target = context ? context : QCoreApplication::instance();
    // A negative delay is clamped to zero.
    QTimer::singleShot(std::max(0, ms), target, std::move(fn));
}

Timer::Timer(QObject *parent)
    : QObject(parent)
{ }

Timer::~Timer()
{
    stop();
}

void Timer::start(int intervalMs)
{
    stop();
    // An interval below 1 ms becomes 1.
    interval_ = std::max(1, intervalMs);
    active_ = true;
    if (!Clock::isFake()) {
        real_ = new QTimer(this);
        connect(real_, &QTimer::timeout, this, &Timer::timeout);
        real_->start(interval_);
        return;
    }
    scheduleNext();
}

void Timer::scheduleNext()
{
    // Every schedule takes a new generation, and stop() bumps it too, so a fake callback left from
    // an earlier start finds a mismatch and does nothing.
    const quint64 gen = ++generation_;
    QPointer<Timer> self(this);
    fakeId_ = Clock::scheduleFake(interval_, this, [self, gen] {
        if (!self || !self->active_ || self->generation_ != gen)
            return;
        // The next tick is scheduled before this one is emitted, so a handler that calls stop()
        // cancels that next tick as well.
        self->scheduleNext();
        // Ticks come from the event loop, like every other delayed call.
        MainQueue::async(self.data(), [self] {
            if (self && self->active_)
                Q_EMIT self->timeout();
        });
    });
}

void Timer::stop()
{
    active_ = false;
    ++generation_;
    if (fakeId_) {
        Clock::cancelFake(fakeId_);
        fakeId_ = 0;
    }
    if (real_) {
        real_->stop();
        real_->deleteLater();
        real_ = nullptr;
    }
}

void DispatchGroup::enter()
{
    ++count_;
}

void DispatchGroup::leave()
{
    // An extra leave() never drives the count below zero, and it still fires the waiters when the
    // count is zero.
    if (count_ > 0)
        --count_;
    if (count_ == 0)
        fire();
}

void DispatchGroup::notify(QObject *context, std::function<void()> fn)
{
    waiters_.push_back(Waiter { context, context != nullptr, std::move(fn) });
    if (count_ == 0)
        fire();
}

void DispatchGroup::fire()
{
    // Moving the list out empties it, so each waiter is dispatched at most once, and notify()
    // calls made later start a fresh list.
    auto waiting = std::move(waiters_);
    waiters_.clear();
    for (auto &w : waiting) {
        if (w.hadContext && !w.context)
            continue;
        MainQueue::async(w.context.data(), std::move(w.fn));
    }
}

} // namespace platform
