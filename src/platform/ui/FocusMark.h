#pragma once

#include <QColor>
#include <QRectF>

class QWidget;

namespace platform {

// Focus is marked only where the keyboard moved it, as on a phone with a keyboard attached: Tab,
// Backtab or a shortcut shows the mark on the control that takes the focus, and the next click or
// tap takes it away, also where the click leaves the focus in place. A click never leaves a frame.
//
// install() puts in place the watcher that tells the keyboard's focus from a click's and lays the
// mark over the control the keyboard brought the focus to: any kind of button, a check box, a
// view, or a list's current row. Text inputs show their focus by their caret and underline, and
// scrolling pages and charts are no control to press: they get no mark. The application's style
// draws no focus frame of its own. A control that fills its whole rectangle asks shownOn() to draw
// its body in from the mark, and gives the mark its own corners with setRadius().
class FocusMark
{
public:
    // Safe to call any number of times, also before any window exists; needs the QApplication.
    static void install();

    // Whether widget has the focus and the keyboard brought it there, with no click or tap since.
    static bool shownOn(const QWidget *widget);

    // The corners of the mark over control, to follow its shape (the button radius by default; a
    // negative radius rounds the ends fully).
    static void setRadius(QWidget *control, qreal radius);

    // The mark's colour, translucent over what is under it.
    static QColor colour();

    // A control that fills its whole rectangle draws its body this far inside while it is marked,
    // so that the mark stands apart from a fill of the same colour.
    static constexpr qreal bodyInset = 4.5;
};

} // namespace platform
