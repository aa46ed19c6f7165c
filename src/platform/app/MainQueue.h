#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace platform {

// The main queue: work that runs later on the GUI thread. Work bound to a context object is
// dropped when the context is gone, so nothing runs for a screen that was closed meanwhile.
// A null context means the application itself.
class MainQueue
{
public:
    // Next turn of the event loop.
    static void async(QObject *context, std::function<void()> fn);
    // After ms milliseconds of Clock time (tests move it with Clock::advance).
    static void after(int ms, QObject *context, std::function<void()> fn);
};

// A repeating timer on Clock time.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void start(int intervalMs);
    void stop();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }

Q_SIGNALS:
    void timeout();

private:
    void scheduleNext();

    bool active_ = false;
    int interval_ = 0;
    quint64 generation_ = 0;
    quint64 fakeId_ = 0;
    QTimer *real_ = nullptr;
};

// Counts pieces of outstanding work; notify() runs once the count is back to zero.
class DispatchGroup
{
public:
    void enter();
    void leave();
    int pending() const { return count_; }
    // Runs fn on the main queue when nothing is outstanding (at once, later, if nothing is).
    void notify(QObject *context, std::function<void()> fn);

private:
    void fire();

    int count_ = 0;
    struct Waiter
    {
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    std::vector<Waiter> waiters_;
};

} // namespace platform
