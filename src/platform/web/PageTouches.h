#pragma once

#include <QPointF>

#include <functional>

class QTouchEvent;

namespace platform {

// Reads a person's fingers on a view of pages, as a phone does: one finger drags the pages, two
// pinch them about their centre (and drag them as the centre moves), and two quick taps in one
// place ask for the other zoom. The view says what each does.
class PageTouches
{
public:
    struct Actions
    {
        std::function<void(QPointF delta)> scrollBy;
        std::function<void(qreal ratio, QPointF at)> zoomBy;
        std::function<void(QPointF at)> doubleTap;
    };

    explicit PageTouches(Actions actions);

    void touched(QTouchEvent *event);

private:
    void moved(const QList<QPointF> &down);
    void ended();

    Actions actions_;
    QPointF dragFrom_;
    // Two fingers: their last centre and distance.
    bool pinching_ = false;
    QPointF pinchCentre_;
    qreal pinchSpan_ = 0;
    // A finger that went down and has not moved: where; and the tap before it, where and when.
    bool tapping_ = false;
    QPointF tapAt_;
    qint64 lastTapMs_ = -1;
    QPointF lastTapAt_;
};

} // namespace platform
