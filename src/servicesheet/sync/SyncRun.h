#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QueueSync;
class QWidget;

namespace platform {
class ProgressRing;
namespace cloud {
class DataSnapshot;
}
} // namespace platform

// The services home's synchronisation, from the technician's press to the outcome on screen: the
// connection read once, the three prompts, then the run of the upload queue under a dark overlay
// that takes every click, with the home's ring showing the progress. One run at a time; every run
// ends with its outcome in an alert.
class SyncRun : public QObject
{
    Q_OBJECT
public:
    // home: the screen the overlay covers; ring: its progress ring (shown above the overlay);
    // closeFan: closes the home's fan menu when it is open.
    SyncRun(QWidget *home, platform::ProgressRing *ring, std::function<void()> closeFan);

    void Synchronize();
    bool isRunning() const;
    QWidget *overlay() const { return overlay_; }

private:
    void onConnection(const platform::cloud::DataSnapshot &snapshot);
    void run();
    void cover();
    void fadeOut(std::function<void()> done);
    void uncover();

    QWidget *home_;
    QPointer<platform::ProgressRing> ring_;
    std::function<void()> closeFan_;
    QueueSync *sync_ = nullptr;
    QPointer<QWidget> overlay_;
    QList<QPointer<QAbstractButton>> disabled_;
    bool asking_ = false;
};
