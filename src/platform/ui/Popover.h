#pragma once

#include "platform/ui/PopoverContent.h"
#include "platform/ui/WindowOverlay.h"

#include <QPainterPath>
#include <QPointer>

#include <functional>
#include <optional>

namespace platform {

// The pop-over presenter: shows a content widget in a bubble whose arrow points at an anchor,
// inside the anchor's window and never past its edges. One pop-over is up at a time; showing
// another replaces it. While it is up nothing below can be used; a tap outside the bubble
// dismisses it when asked to, and is otherwise ignored.
//
// The content widget is borrowed: it goes back, hidden, to its own parent when the pop-over is
// dismissed, so a screen can keep one content widget and show it again and again. The pop-over
// goes away at once when its anchor or its content is destroyed.
class Popover : public WindowOverlay
{
    Q_OBJECT
public:
    using ArrowDirection = PopoverContent::ArrowDirection;

    // sourceRect, in the anchor's coordinates, narrows what the arrow points at (the whole anchor
    // by default). completion runs once, later, when the pop-over is up. Null when content or
    // anchor is missing (nothing is shown then).
    static Popover *show(QWidget *content, QWidget *anchor, std::optional<QRect> sourceRect = std::nullopt,
        bool dismissOnTapOutside = true, std::function<void()> completion = {});
    // Dismisses the pop-over that is up; completion runs once, later, even when none was up.
    static void dismiss(bool animated = true, std::function<void()> completion = {});
    // The pop-over that is up, or null.
    static Popover *current();

    QWidget *content() const { return content_; }
    QWidget *anchor() const { return presenter(); }
    // As drawn: the content's wish, unless only the other side of the anchor had room.
    ArrowDirection arrowDirection() const { return drawnDirection_; }
    // The content's rectangle in window coordinates, and the arrow's tip.
    QRect bubbleRect() const { return bubble_; }
    QPoint arrowTip() const { return tip_; }
    QColor background() const { return background_; }
    bool dismissesOnTapOutside() const { return dismissOnTap_; }

Q_SIGNALS:
    void dismissed();

protected:
    void presenterDestroyed() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Popover(QWidget *content, std::optional<QRect> sourceRect, bool dismissOnTapOutside);
    void place();
    void close(bool animated, std::function<void()> completion);
    void giveContentBack();
    QPainterPath bubblePath() const;

    QPointer<QWidget> content_;
    QPointer<QWidget> contentParent_;
    bool contentHadParent_;
    std::optional<QRect> sourceRect_;
    bool dismissOnTap_;
    QSize wanted_;
    QColor background_;
    ArrowDirection wantedDirection_;
    ArrowDirection drawnDirection_;
    QRect bubble_;
    QPoint tip_;
};

} // namespace platform
