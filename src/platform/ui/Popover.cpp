/*
 * Presents one pop-over at a time over the anchor's window. show() closes any pop-over still up,
 * builds a new one that borrows the content widget, attaches it to the anchor, places the bubble
 * and records it as the current one. place() works out the bubble rectangle and arrow tip from the
 * anchor and the overlay's size. bubblePath() turns them into the one shape that is both painted
 * and used to tell whether a press fell outside. close() clears the current slot; once detached,
 * it hands the content back, emits dismissed and deletes itself later.
 */
#include "platform/ui/Popover.h"

#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

constexpr int edgeMargin = 8;
constexpr int arrowHeight = 11;
constexpr int arrowWidth = 22;
constexpr qreal bubbleRadius = 10.0;

// The single program-wide slot for the pop-over that is up. It is a QPointer, so it reads null as
// soon as that pop-over is deleted.
QPointer<Popover> &currentPopover()
{
    static QPointer<Popover> popover;
    return popover;
}

// Runs fn on the main queue after ms milliseconds, or on the next turn when ms is zero or less. An
// empty function is dropped, so callers can pass a completion without checking it.
void later(QObject *context, std::function<void()> fn, int ms = 0)
{
    if (!fn)
        return;
    if (ms > 0)
        MainQueue::after(ms, context, std::move(fn));
    else
        MainQueue::async(context, std::move(fn));
}

} // namespace

// The original parent is recorded so that giveContentBack can return the content to it.
// contentHadParent_ separates an owner that has since died from content that never had one.
Popover::Popover(QWidget *content, std::optional<QRect> sourceRect, bool dismissOnTapOutside)
    : content_(content)
    , contentParent_(content->parentWidget())
    , contentHadParent_(content->parentWidget() != nullptr)
    , sourceRect_(sourceRect)
    , dismissOnTap_(dismissOnTapOutside)
{
    setObjectName(QStringLiteral("popover"));
    // Content implementing PopoverContent supplies its own size, colour and arrow side. Any other
    // widget falls back to its size hint, its palette's window colour and an upward arrow.
    if (auto *presentable = dynamic_cast<PopoverContent *>(content)) {
        wanted_ = presentable->contentSize();
        background_ = presentable->popoverBackground();
        wantedDirection_ = presentable->arrowDirection();
    } else {
        wanted_ = content->sizeHint();
        background_ = content->palette().color(QPalette::Window);
        wantedDirection_ = ArrowDirection::Up;
    }
    drawnDirection_ = wantedDirection_;
    setAccessibleName(content->accessibleName());

    // Reparenting makes the content a child of the overlay; place() later sets its geometry to the
    // bubble.
    content->setParent(this);
    content->show();
    connect(content, &QObject::destroyed, this, [this](QObject *dying) {
        // Still answered by content_ while it dies: it must not be handed back or focused.
        content_ = nullptr;
        forgetFocusIn(dying);
        if (isAttached())
            close(false, {});
    });
}

Popover *Popover::show(QWidget *content, QWidget *anchor, std::optional<QRect> sourceRect,
    bool dismissOnTapOutside, std::function<void()> completion)
{
    if (!content || !anchor) {
        qCWarning(lcUi) << "pop-over asked without" << (content ? "an anchor" : "a content view");
        return nullptr;
    }
    // The old pop-over is closed at once, without animation, before the new one takes what may be
    // the same content.
    if (Popover *old = currentPopover())
        old->close(false, {});

    auto *popover = new Popover(content, sourceRect, dismissOnTapOutside);
    // A failed attach returns the content to its owner before deleting the pop-over, so the
    // borrowed widget is not freed along with it.
    if (!popover->attach(anchor, true)) {
        popover->giveContentBack();
        delete popover;
        return nullptr;
    }
    currentPopover() = popover;
    popover->place();
    later(content, std::move(completion), Animation::duration(180));
    return popover;
}

void Popover::dismiss(bool animated, std::function<void()> completion)
{
    if (Popover *popover = currentPopover())
        popover->close(animated, std::move(completion));
    else
        later(nullptr, std::move(completion));
}

Popover *Popover::current()
{
    return currentPopover();
}

void Popover::close(bool animated, std::function<void()> completion)
{
    // The slot is cleared first, so a show() during the fade-out does not find this pop-over and
    // close it again.
    if (currentPopover() == this)
        currentPopover() = nullptr;
    // Already detached: there is nothing to take down, but the completion still runs later.
    if (!isAttached()) {
        later(nullptr, std::move(completion));
        return;
    }
    // The content is handed back only after detaching, so it stays in the bubble through the fade.
    // deleteLater keeps this object alive until the running callback has returned.
    detach(animated, [this, completion = std::move(completion)]() mutable {
        giveContentBack();
        Q_EMIT dismissed();
        later(nullptr, std::move(completion));
        deleteLater();
    });
}

void Popover::giveContentBack()
{
    // A newer pop-over may have taken the same content while this one faded out.
    if (!content_ || content_->parentWidget() != this)
        return;
    content_->hide();
    // If the owner still lives, it takes the content back. If it existed but has been destroyed,
    // the content is freed here. If there never was one, the content is only unparented.
    if (contentParent_) {
        content_->setParent(contentParent_);
    } else if (contentHadParent_) {
        content_->deleteLater(); // its owner is gone; nobody else would ever free it
        content_ = nullptr;
    } else {
        content_->setParent(nullptr);
    }
}

void Popover::presenterDestroyed()
{
    // The anchor usually dies with its screen, and the screen that lent the content may be in the
    // middle of its own destruction, where handing a child back to it crashes. Park the content
    // and decide on the next turn: back to its owner if it survived, freed with it otherwise.
    if (content_ && content_->parentWidget() == this) {
        QPointer<QWidget> content = content_;
        QPointer<QWidget> owner = contentParent_;
        const bool hadOwner = contentHadParent_;
        content_->hide();
        content_->setParent(nullptr);
        content_ = nullptr;
        // The lambda captures QPointers, so it does nothing to content that was destroyed before
        // the next turn.
        MainQueue::async(nullptr, [content, owner, hadOwner] {
            if (!content)
                return;
            if (owner)
                content->setParent(owner);
            else if (hadOwner)
                delete content.data();
        });
    }
    // content_ is already null, so close() finds nothing to hand back a second time.
    close(false, {});
}

void Popover::place()
{
    if (!content_ || !hostWindow() || !anchor())
        return;
    const QRect local = sourceRect_.value_or(anchor()->rect());
    const QRect target(anchor()->mapTo(hostWindow(), local.topLeft()), local.size());

    const int midX = target.x() + target.width() / 2;
    // Width is the content's wish, capped at the window less both margins and never below 1.
    // Example: window 400, wish 300, anchor centre 380 gives w 300, and x is clamped from 230 down
    // to 92, keeping the 8-pixel right margin.
    const int w = std::max(1, std::min(wanted_.width(), width() - 2 * edgeMargin));
    const int x = std::clamp(midX - w / 2, edgeMargin, std::max(edgeMargin, width() - edgeMargin - w));
    // Room on each side of the anchor for the bubble, its arrow and a margin. This goes negative
    // when the anchor lies at an edge.
    const int above = target.top() - arrowHeight - edgeMargin;
    const int below = height() - edgeMargin - (target.top() + target.height()) - arrowHeight;

    ArrowDirection dir = wantedDirection_;
    const int room = dir == ArrowDirection::Down ? above : below;
    const int otherRoom = dir == ArrowDirection::Down ? below : above;
    // The bubble switches sides only when the content is too tall for the wished side and the
    // other side has more room. Otherwise it stays and is shortened.
    if (wanted_.height() > room && otherRoom > room)
        dir = dir == ArrowDirection::Down ? ArrowDirection::Up : ArrowDirection::Down;
    drawnDirection_ = dir;

    const int space = dir == ArrowDirection::Down ? above : below;
    // Height is cut to the chosen side's room (at least 1). The clamp on y then keeps the bubble
    // within the margins, even if it then overlaps the anchor.
    const int h = std::max(1, std::min(wanted_.height(), std::max(space, 1)));
    int y = dir == ArrowDirection::Down ? target.top() - arrowHeight - h
                                        : target.top() + target.height() + arrowHeight;
    y = std::clamp(y, edgeMargin, std::max(edgeMargin, height() - edgeMargin - h));
    bubble_ = QRect(x, y, w, h);

    const int inset = int(bubbleRadius) + arrowWidth / 2;
    // The tip follows the anchor's centre, inset by the corner radius plus half the arrow so the
    // arrow stays on the straight edge. In the example, inset 21 clamps 380 to 371. A bubble
    // narrower than two insets centres the tip.
    const int tipX = w > 2 * inset ? std::clamp(midX, x + inset, x + w - inset) : x + w / 2;
    tip_ = QPoint(
        tipX, dir == ArrowDirection::Down ? bubble_.bottom() + 1 + arrowHeight : bubble_.top() - arrowHeight);

    content_->setGeometry(bubble_);
    update();
}

QPainterPath Popover::bubblePath() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(bubble_), bubbleRadius, bubbleRadius);
    QPainterPath arrow;
    // The arrow's base sits half a pixel inside the bubble's edge, so the two shapes overlap when
    // united.
    const qreal base = drawnDirection_ == ArrowDirection::Down ? bubble_.bottom() + 0.5 : bubble_.top() + 0.5;
    arrow.moveTo(tip_.x() - arrowWidth / 2.0, base);
    arrow.lineTo(tip_.x(), tip_.y());
    arrow.lineTo(tip_.x() + arrowWidth / 2.0, base);
    arrow.closeSubpath();
    return path.united(arrow);
}

void Popover::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    // Every resize re-runs place(), so the bubble stays within the new bounds.
    place();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A translucent dim covers the whole overlay. Six strokes of falling width, shifted two pixels
    // down, stack faint black into a soft shadow. The bubble is filled last, over the shadow.
    p.fillRect(rect(), QColor(10, 16, 26, 50));
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = bubblePath();
    for (int i = 6; i >= 1; --i) {
        p.setPen(QPen(QColor(0, 0, 0, 7), i * 2));
        p.drawPath(shape.translated(0, 2));
    }
    p.setPen(Qt::NoPen);
    p.fillPath(shape, background_);
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted, so nothing underneath receives it. Only a press outside the bubble
    // shape (arrow included) closes the pop-over, and only when dismissOnTap_ is set.
    event->accept();
    if (isAttached() && dismissOnTap_ && !bubblePath().contains(event->position()))
        close(true, {});
}

} // namespace platform
