#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace platform {

// Screen transitions: a widget slides from one position to another, then `done` runs. With
// animations switched off the widget jumps at once, and `done` still runs later, from the event
// loop, so callers see the same order either way. `done` is dropped when context is gone.
class Transition
{
public:
    static constexpr int defaultDuration = 300;

    static void slide(QWidget *widget, QPoint from, QPoint to, QObject *context, std::function<void()> done,
        int durationMs = defaultDuration);
    // No movement, just the "later" part.
    static void settle(QObject *context, std::function<void()> done);
};

} // namespace platform
