#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;

namespace platform {
class Timer;
}

namespace platform::cloud {

class DatabaseBackend;

// Looks for writes that reached the backend after the last look (from any process, this one
// included) and reports the paths written. A look costs one indexed look-up when nothing changed.
//
// Where the backend names the files its writes change, they are watched and a change of theirs
// brings a look at once; a slow look on Clock time stays as the fallback for a notification the
// system did not give. Where nothing can be watched, it looks every `intervalMs`.
class ChangePoller : public QObject
{
    Q_OBJECT
public:
    ChangePoller(DatabaseBackend *backend, int intervalMs, int watchedIntervalMs, QObject *parent = nullptr);
    // Without watching: a look every intervalMs.
    ChangePoller(DatabaseBackend *backend, int intervalMs, QObject *parent = nullptr);

    // Starts from the backend's present position; what was written before is not reported.
    void start();
    void stop();
    bool isActive() const;
    // True while the backend's files are watched (the looks on time are then the slow ones).
    bool isWatching() const;
    void pollNow();

Q_SIGNALS:
    // complete is false when the feed lost entries: then anything may have changed.
    void changed(const QStringList &paths, bool complete);

private:
    bool watchFiles();
    void onFileChanged();

    DatabaseBackend *backend_;
    Timer *timer_;
    QFileSystemWatcher *watcher_ = nullptr;
    int intervalMs_;
    int watchedIntervalMs_; // 0: never watch
    qint64 last_ = 0;
    bool lookQueued_ = false;
};

} // namespace platform::cloud
