#pragma once

#include <QObject>
#include <QStringList>

namespace platform {
class Timer;
}

namespace platform::cloud {

class DatabaseBackend;

// Looks, on Clock time, for writes that reached the backend after the last look (from any process,
// this one included) and reports the paths written. A poll costs one indexed look-up when nothing
// changed.
class ChangePoller : public QObject
{
    Q_OBJECT
public:
    ChangePoller(DatabaseBackend *backend, int intervalMs, QObject *parent = nullptr);

    // Starts from the backend's present position; what was written before is not reported.
    void start();
    void stop();
    bool isActive() const;
    void pollNow();

Q_SIGNALS:
    // complete is false when the feed lost entries: then anything may have changed.
    void changed(const QStringList &paths, bool complete);

private:
    DatabaseBackend *backend_;
    Timer *timer_;
    int intervalMs_;
    qint64 last_ = 0;
};

} // namespace platform::cloud
