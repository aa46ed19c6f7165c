/*
 * Builds the side-menu container from two holder widgets. The rear holder sits at the left, as
 * wide as the reveal width; the full-size front holder moves right by that width when the menu
 * shows. A shield over the front, shown while the menu is open, catches taps and pan drags.
 * moveFront() is the one path for position changes: it drives the rear screen's appearance calls,
 * then the slide, then the delegate and signal once the slide ends. panned() moves the front
 * holder directly during a drag and hands the release to moveFront().
 */
#include "platform/ui/RevealController.h"

#include "platform/app/Log.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Transition.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

constexpr int slideMs = 250;
constexpr int edgeWidth = 10;

// The soft shadow the front casts on the menu along its left edge.
class EdgeShadow : public QWidget
{
public:
    explicit EdgeShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The gradient runs from clear at the left to dark at the right, where it meets the
        // front's left edge.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 60));
        p.fillRect(rect(), g);
    }
};

} // namespace

// Widgets are created in stacking order (rear holder, shadow, front holder), so the front covers
// the menu. The shield is a child of the front holder and is hidden until the menu opens; the
// front holder and the shield are both watched by this object's event filter.
RevealController::RevealController(ViewController *rear, ViewController *front, QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("revealController"));
    rearHolder_ = new QWidget(this);
    rearHolder_->setObjectName(QStringLiteral("revealRear"));
    rearHolder_->hide();
    edge_ = new EdgeShadow(this);
    edge_->hide();
    frontHolder_ = new QWidget(this);
    frontHolder_->setObjectName(QStringLiteral("revealFront"));
    frontHolder_->installEventFilter(this);
    shield_ = new QWidget(frontHolder_);
    shield_->setObjectName(QStringLiteral("revealShield"));
    shield_->hide();
    shield_->installEventFilter(this);

    pan_ = new PanGestureRecognizer(this);
    pan_->addToView(shield_);
    connect(pan_, &PanGestureRecognizer::panned, this,
        [this](PanGestureRecognizer::State state, QPoint t) { panned(static_cast<int>(state), t); });

    // The rear goes through the same path as any later change. The front is adopted directly,
    // since there is no old front to retire.
    setRearViewController(rear);
    if (front) {
        adoptChild(front);
        front_ = front;
        front->setParent(frontHolder_);
        FillParent::pin(front);
        front->show();
    }
    layoutHolders();
}

void RevealController::setRearViewController(ViewController *rear)
{
    if (rear == rear_)
        return;
    if (rear_) {
        // The outgoing rear gets disappearance calls only if it was on view, meaning the menu
        // showed and this container is on view.
        if (position_ == FrontViewPosition::Right && isOnView()) {
            rear_->beginAppearanceTransition(false, false);
            rear_->endAppearanceTransition();
        }
        releaseChild(rear_);
        rear_->relinquish();
    }
    rear_ = rear;
    if (!rear)
        return;
    adoptChild(rear);
    rear->setParent(rearHolder_);
    FillParent::pin(rear);
    rear->show();
    // The incoming rear gets appearance calls only when it is on view at once; the end call is
    // deferred until Transition::settle.
    if (position_ == FrontViewPosition::Right && isOnView()) {
        rear->beginAppearanceTransition(true, false);
        QPointer<ViewController> r(rear);
        Transition::settle(rear, [r] { r->endAppearanceTransition(); });
    }
}

QList<ViewController *> RevealController::childrenForAppearance() const
{
    QList<ViewController *> out;
    if (front_)
        out << front_.data();
    // The rear counts as a child on view only while the front rests Right.
    if (rear_ && position_ == FrontViewPosition::Right)
        out << rear_.data();
    return out;
}

int RevealController::frontX(FrontViewPosition position) const
{
    // Right shifts the front by the rounded reveal width: 260.4 gives 260.
    return position == FrontViewPosition::Right ? qRound(rearWidth_) : 0;
}

void RevealController::layoutHolders()
{
    rearHolder_->setGeometry(0, 0, qRound(rearWidth_), height());
    frontHolder_->resize(size());
    // During a drag the front holder's x belongs to the pan, so a resize does not snap it back.
    if (!dragging_)
        frontHolder_->move(frontX(position_), 0);
    shield_->setGeometry(frontHolder_->rect());
    // The shield fills the front holder and is raised above the front screen so that it receives
    // taps first.
    shield_->raise();
}

void RevealController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutHolders();
}

void RevealController::setRearViewRevealWidth(qreal width)
{
    rearWidth_ = std::max<qreal>(0, width);
    layoutHolders();
}

RevealControllerDelegate *RevealController::delegate() const
{
    // A delegate that is a QObject is held through a QPointer and reads null once it is destroyed.
    // A plain delegate is returned as given.
    if (delegateIsObject_ && !delegateObject_)
        return nullptr;
    return delegate_;
}

void RevealController::setDelegate(RevealControllerDelegate *delegate)
{
    delegate_ = delegate;
    delegateObject_ = dynamic_cast<QObject *>(delegate);
    delegateIsObject_ = delegateObject_ != nullptr;
}

void RevealController::revealToggle()
{
    revealToggleAnimated(true);
}

void RevealController::revealToggleAnimated(bool animated)
{
    setFrontViewPosition(
        position_ == FrontViewPosition::Left ? FrontViewPosition::Right : FrontViewPosition::Left, animated);
}

void RevealController::setFrontViewPosition(FrontViewPosition position, bool animated)
{
    // The move starts from the front holder's current x, so a change made mid-slide continues from
    // there.
    moveFront(position, frontHolder_->x(), animated);
}

void RevealController::moveFront(FrontViewPosition position, int fromX, bool animated)
{
    // position_ changes at once, before the slide. moveId_ marks this move so that only the latest
    // one may hide the rear holder when its slide ends.
    const bool wasOpen = position_ == FrontViewPosition::Right;
    const bool opening = position == FrontViewPosition::Right;
    position_ = position;
    const quint64 id = ++moveId_;
    const bool live = isOnView();
    // The rear holder is shown before an opening slide so the menu is there to be uncovered. It is
    // hidden only in the completion, once the front covers it.
    if (opening)
        rearHolder_->show();
    // Appearance calls begin only when the open state really changes and this container is on
    // view; closing an already closed menu begins none.
    if (rear_ && live && opening != wasOpen)
        rear_->beginAppearanceTransition(opening, animated);
    shield_->setVisible(opening);
    shield_->raise();

    QPointer<ViewController> rear = rear_;
    Transition::slide(
        frontHolder_, QPoint(fromX, 0), QPoint(frontX(position), 0), this,
        [this, id, position, rear] {
            if (rear)
                rear->endAppearanceTransition();
            // An older slide that ends after a newer opening has begun must leave the rear holder
            // shown, hence the id check.
            if (id == moveId_ && position_ == FrontViewPosition::Left)
                rearHolder_->hide();
            qCDebug(lcUi) << "side menu at" << positionName(position);
            if (RevealControllerDelegate *d = delegate())
                d->didMoveToPosition(this, position);
            Q_EMIT frontViewPositionChanged(position);
        },
        animated ? slideMs : 0);
}

void RevealController::pushFrontViewController(ViewController *front, bool animated)
{
    if (!front)
        return;
    if (front == front_) {
        setFrontViewPosition(FrontViewPosition::Left, animated);
        return;
    }
    QPointer<ViewController> old = front_;
    const bool live = isOnView();
    // A screen held by another container is taken from it first, then adopted here.
    if (front->parentViewController() && front->parentViewController() != this)
        front->removeFromParent();
    adoptChild(front);
    front_ = front;
    front->setParent(frontHolder_);
    FillParent::pin(front);
    front->loadViewIfNeeded();
    // Both screens get appearance calls only when on view, and both calls end together after
    // Transition::settle.
    if (live) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        front->beginAppearanceTransition(true, animated);
    }
    front->show();
    // The shield is raised again because the new front screen was added above it.
    shield_->raise();
    if (old)
        old->hide();
    QPointer<ViewController> shown(front);
    Transition::settle(this, [this, old, shown, live] {
        if (live) {
            if (old)
                old->endAppearanceTransition();
            if (shown)
                shown->endAppearanceTransition();
        }
        // The old front is released after the settle, and only if it has not been pushed back in
        // front meanwhile.
        if (old && old != front_) {
            releaseChild(old);
            old->relinquish();
        }
    });
    setFrontViewPosition(FrontViewPosition::Left, animated);
}

bool RevealController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frontHolder_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The shadow sits just left of the front holder and is hidden while the front covers the
        // menu at x 0.
        edge_->setGeometry(frontHolder_->x() - edgeWidth, 0, edgeWidth, frontHolder_->height());
        edge_->setVisible(frontHolder_->x() > 0);
    }
    // A tap on the shifted front closes the menu; a drag there is the pan gesture's.
    if (watched == shield_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !dragging_
        && position_ == FrontViewPosition::Right) {
        setFrontViewPosition(FrontViewPosition::Left, true);
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// Drag positions are front-holder x, clamped between 0 and the reveal width, and the release
// decides the side by the halfway mark. With width 260, a drag from 0 that ends 140 to the right
// rests at x 140, past 130, so the menu opens from 140.
void RevealController::panned(int state, QPoint translation)
{
    const auto s = static_cast<PanGestureRecognizer::State>(state);
    const int maxX = qRound(rearWidth_);
    if (s == PanGestureRecognizer::State::Began) {
        dragging_ = true;
        dragStartX_ = frontHolder_->x();
        rearHolder_->show();
    }
    // Move and end reports without a Began first are ignored.
    if (!dragging_)
        return;
    const int x = std::clamp(dragStartX_ + translation.x(), 0, maxX);
    if (s == PanGestureRecognizer::State::Ended) {
        dragging_ = false;
        const FrontViewPosition target = x > maxX / 2 ? FrontViewPosition::Right : FrontViewPosition::Left;
        moveFront(target, x, true);
        return;
    }
    frontHolder_->move(x, 0);
}

} // namespace platform
