/*
 * Turns a touch sequence into drags, pinches and double taps. touched() sorts each event by type,
 * moved() handles the fingers still on the glass, and ended() decides what a lifted tap means.
 * Tap, pinch and drag state is kept in the fields between events, so each sequence must begin with
 * TouchBegin for that state to be reset.
 */
#include "platform/web/PageTouches.h"

#include "platform/app/Clock.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTouchEvent>

#include <cmath>

namespace platform {

namespace {

// A finger that moves less than this is still tapping.
constexpr int tapSlop = 12;

} // namespace

PageTouches::PageTouches(Actions actions)
    : actions_(std::move(actions))
{ }

void PageTouches::touched(QTouchEvent *event)
{
    // Released points are left out, so a finger lifted during an update no longer counts among
    // those down.
    QList<QPointF> down;
    for (const QEventPoint &point : event->points()) {
        if (point.state() != QEventPoint::State::Released)
            down << point.position();
    }
    switch (event->type()) {
    case QEvent::TouchBegin:
        pinching_ = false;
        // Only a lone first finger can become a tap; dragFrom_ starts there so the first drag
        // scrolls by the distance moved from it.
        tapping_ = down.size() == 1;
        tapAt_ = dragFrom_ = down.value(0);
        // Two fingers down at once start a pinch.
        if (down.size() >= 2)
            moved(down);
        return;
    case QEvent::TouchUpdate:
        moved(down);
        return;
    case QEvent::TouchEnd:
        ended();
        // TouchEnd settles the tap first, then falls through so that any other event, a cancel
        // included, clears both pinch and tap.
        [[fallthrough]];
    default:
        pinching_ = false;
        tapping_ = false;
        return;
    }
}

void PageTouches::moved(const QList<QPointF> &down)
{
    if (down.size() >= 2) {
        tapping_ = false;
        const QPointF centre = (down[0] + down[1]) / 2;
        const QPointF between = down[1] - down[0];
        const qreal span = std::hypot(between.x(), between.y());
        // The first two-finger event only records centre and span; a later one zooms by the span
        // ratio (a span grown from 100 to 150 gives 1.5) and scrolls by how far the centre
        // shifted, and a zero span is skipped so nothing divides by it.
        if (pinching_ && pinchSpan_ > 0 && span > 0) {
            actions_.zoomBy(span / pinchSpan_, centre);
            actions_.scrollBy(pinchCentre_ - centre);
        }
        pinching_ = true;
        pinchCentre_ = centre;
        pinchSpan_ = span;
        return;
    }
    // After a pinch the finger left on the glass moves nothing until it is lifted.
    if (down.size() != 1 || pinching_)
        return;
    const QPointF at = down.first();
    // Distance is taken as Manhattan length, so moving 8 right and 5 down (13) already ends the
    // tap.
    if (tapping_ && (at - tapAt_).manhattanLength() > tapSlop)
        tapping_ = false;
    if (!tapping_) {
        actions_.scrollBy(dragFrom_ - at);
        dragFrom_ = at;
    }
}

void PageTouches::ended()
{
    if (!tapping_)
        return;
    const qint64 now = Clock::msecsSinceEpoch();
    // A second tap counts only within the double-click interval and within 24 of the first;
    // resetting lastTapMs_ to -1 makes a third tap start a new pair.
    if (lastTapMs_ >= 0 && now - lastTapMs_ <= QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (tapAt_ - lastTapAt_).manhattanLength() <= 2 * tapSlop) {
        lastTapMs_ = -1;
        actions_.doubleTap(tapAt_);
        return;
    }
    lastTapMs_ = now;
    lastTapAt_ = tapAt_;
}

} // namespace platform
