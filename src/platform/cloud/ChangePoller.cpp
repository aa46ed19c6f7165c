#include "platform/cloud/ChangePoller.h"

#include "platform/app/MainQueue.h"
#include "platform/cloud/DatabaseBackend.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace platform::cloud {

ChangePoller::ChangePoller(DatabaseBackend *backend, int intervalMs, int watchedIntervalMs, QObject *parent)
    : QObject(parent)
    , backend_(backend)
    , timer_(new Timer(this))
    , intervalMs_(qMax(10, intervalMs))
    , watchedIntervalMs_(watchedIntervalMs > 0 ? qMax(intervalMs_, watchedIntervalMs) : 0)
{
    connect(timer_, &Timer::timeout, this, &ChangePoller::pollNow);
}

ChangePoller::ChangePoller(DatabaseBackend *backend, int intervalMs, QObject *parent)
    : ChangePoller(backend, intervalMs, 0, parent)
{ }

void ChangePoller::start()
{
    if (!backend_->isOpen())
        return;
    last_ = backend_->lastChange();
    timer_->start(watchFiles() ? watchedIntervalMs_ : intervalMs_);
}

void ChangePoller::stop()
{
    timer_->stop();
    delete watcher_;
    watcher_ = nullptr;
}

bool ChangePoller::isActive() const
{
    return timer_->isActive();
}

bool ChangePoller::isWatching() const
{
    return watcher_ && !watcher_->files().isEmpty();
}

// The files are watched where they exist and their folders for the ones still to come (SQLite
// makes its write-ahead log on the first write and may remove it when the last connection closes).
bool ChangePoller::watchFiles()
{
    const QStringList files = watchedIntervalMs_ > 0 ? backend_->changedFiles() : QStringList();
    if (files.isEmpty())
        return false;
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &ChangePoller::onFileChanged);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &ChangePoller::onFileChanged);
    }
    QStringList wanted;
    for (const QString &file : files) {
        const QFileInfo info(file);
        wanted << (info.exists() ? file : info.absolutePath());
    }
    wanted.removeDuplicates();
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList missing;
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            missing << path;
    }
    if (!missing.isEmpty())
        watcher_->addPaths(missing);
    return !watcher_->files().isEmpty();
}

void ChangePoller::onFileChanged()
{
    // A write changes the files several times over; one look serves them all.
    if (lookQueued_)
        return;
    lookQueued_ = true;
    MainQueue::async(this, [this] {
        lookQueued_ = false;
        if (!timer_->isActive())
            return;
        // A file made or replaced since is watched from now on.
        const bool watching = watchFiles();
        if (timer_->interval() != (watching ? watchedIntervalMs_ : intervalMs_))
            timer_->start(watching ? watchedIntervalMs_ : intervalMs_);
        pollNow();
    });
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
