#pragma once

#include <QEasingCurve>
#include <QRect>

#include <functional>

class QObject;
class QWidget;

// The movements of the drop-down field's list: spring-like frame changes, fades, and work that runs
// when a movement has finished. With animations switched off (tests) every change lands at once and
// the follow-up work still runs later, from the event loop, after the movement's Clock time.
class DropDownMotion
{
public:
    enum class Spring {
        Bouncy, // damping 0.4: the list opening
        Firm, // damping 0.9: closing and resizing
    };

    static QEasingCurve curve(Spring spring);
    // Moves widget to frame after delayMs, over durationMs; a newer move of the same widget
    // replaces one still under way.
    static void frame(QWidget *widget, const QRect &frame, int delayMs, int durationMs, Spring spring);
    // Fades widget from 0 to 1 over durationMs (nothing is left on it once it is opaque).
    static void fadeIn(QWidget *widget, int durationMs);
    // Fades the card shadow of widget away after delayMs, over durationMs.
    static void fadeShadowOut(QWidget *widget, int delayMs, int durationMs);
    // Runs fn, bound to context, once delayMs + durationMs of animation time have passed.
    static void after(int delayMs, int durationMs, QObject *context, std::function<void()> fn);
};
