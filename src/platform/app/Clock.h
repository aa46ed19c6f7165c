#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

// The one source of time. In the application it follows the system clock; tests stop it with
// setFake() and move it with advance(), and every delay and timer of MainQueue and Timer follows,
// so no test waits for real time.
class Clock
{
public:
    static QDateTime now();
    static qint64 msecsSinceEpoch();

    static void setFake(const QDateTime &start);
    static void useRealTime();
    static bool isFake();
    // Moves fake time forward and runs, in due order and from the event loop, every delayed call
    // and timer tick that falls due. Does nothing on real time.
    static void advance(qint64 ms);

    // Used by MainQueue and Timer: schedules fn at fake time now()+ms. Returns an id for cancel().
    static quint64 scheduleFake(qint64 ms, QObject *context, std::function<void()> fn);
    static void cancelFake(quint64 id);
};

// Animations run in the application; tests switch them off so that every transition completes at
// once (still delivered later, from the event loop).
class Animation
{
public:
    static bool enabled();
    static void setEnabled(bool on);
    // The duration to use for an animation of nominal length ms: 0 when switched off.
    static int duration(int ms);
};

} // namespace platform
