/*
 * Keeps one process-wide clock that reads the system time until setFake() freezes it at a chosen
 * start. While it is fake, scheduleFake() queues calls by due time and advance() runs them in that
 * order, moving now() forward as it goes. A call whose context object has been destroyed is
 * dropped when it comes due. Animation is a separate global switch that turns nominal animation
 * lengths into zero.
 */
#include "platform/app/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace platform {
namespace {

struct FakeEntry
{
    qint64 due = 0;
    QPointer<QObject> context;
    // Tells a call made without a context apart from one whose context has since been destroyed,
    // since the QPointer reads null in both cases.
    bool hadContext = false;
    std::function<void()> fn;
};

struct FakeState
{
    bool fake = false;
    qint64 now = 0;
    quint64 nextId = 1;
    // Ordered by (due, id) so that equal times run in scheduling order.
    std::map<std::pair<qint64, quint64>, FakeEntry> entries;
};

FakeState &state()
{
    static FakeState s;
    return s;
}

bool animationsOn = true;

} // namespace

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch());
}

qint64 Clock::msecsSinceEpoch()
{
    return state().fake ? state().now : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setFake(const QDateTime &start)
{
    state().fake = true;
    state().now = start.toMSecsSinceEpoch();
}

void Clock::useRealTime()
{
    state().fake = false;
    state().entries.clear();
}

bool Clock::isFake()
{
    return state().fake;
}

quint64 Clock::scheduleFake(qint64 ms, QObject *context, std::function<void()> fn)
{
    auto &s = state();
    const quint64 id = s.nextId++;
    FakeEntry e;
    // A negative delay is treated as zero, so the call is due at the current fake time.
    e.due = s.now + std::max<qint64>(0, ms);
    e.context = context;
    e.hadContext = context != nullptr;
    e.fn = std::move(fn);
    s.entries.emplace(std::make_pair(e.due, id), std::move(e));
    return id;
}

void Clock::cancelFake(quint64 id)
{
    auto &s = state();
    // The map is keyed by due time first, so finding an id takes a scan. An unknown or already-run
    // id changes nothing.
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
        if (it->first.second == id) {
            s.entries.erase(it);
            return;
        }
    }
}

void Clock::advance(qint64 ms)
{
    auto &s = state();
    if (!s.fake)
        return;
    const qint64 target = s.now + std::max<qint64>(0, ms);
    // Entries scheduled by the ones that run may themselves fall due before target.
    while (!s.entries.empty() && s.entries.begin()->first.first <= target) {
        // The entry is taken out before it runs, so the call can schedule or cancel other calls
        // without breaking this loop.
        auto node = s.entries.extract(s.entries.begin());
        FakeEntry e = std::move(node.mapped());
        // For example, with now=1000, advance(50) runs a call due at 1030 with now at 1030. If
        // that call schedules another 10 ms later (due 1040 ≤ 1050), it runs in the same
        // advance(), and afterwards now becomes 1050.
        s.now = std::max(s.now, e.due);
        // The call is skipped because its context was destroyed after it was scheduled.
        if (e.hadContext && !e.context)
            continue;
        e.fn();
    }
    s.now = target;
}

bool Animation::enabled()
{
    return animationsOn;
}

void Animation::setEnabled(bool on)
{
    animationsOn = on;
}

int Animation::duration(int ms)
{
    return animationsOn ? ms : 0;
}

} // namespace platform
