#include "platform/cloud/ChangePoller.h"

#include "platform/app/MainQueue.h"
#include "platform/cloud/DatabaseBackend.h"

namespace platform::cloud {

ChangePoller::ChangePoller(DatabaseBackend *backend, int intervalMs, QObject *parent)
    : QObject(parent)
    , backend_(backend)
    , timer_(new Timer(this))
    , intervalMs_(qMax(10, intervalMs))
{
    connect(timer_, &Timer::timeout, this, &ChangePoller::pollNow);
}

void ChangePoller::start()
{
    if (!backend_->isOpen())
        return;
    last_ = backend_->lastChange();
    timer_->start(intervalMs_);
}

void ChangePoller::stop()
{
    timer_->stop();
}

bool ChangePoller::isActive() const
{
    return timer_->isActive();
}

void ChangePoller::pollNow()
{
    if (!backend_->isOpen())
        return;
    qint64 latest = last_;
    bool complete = true;
    const QStringList paths = backend_->changesSince(last_, &latest, &complete);
    last_ = latest;
    if (!paths.isEmpty() || !complete)
        Q_EMIT changed(paths, complete);
}

} // namespace platform::cloud
