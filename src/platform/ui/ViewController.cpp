/*
 * Implements a screen's life cycle: lazy view loading, containment with weak parent and child
 * links, full-screen presentation and dismissal driven by Transition slides, storyboard segues,
 * and the appearance states that turn begin and end calls into will and did callbacks forwarded to
 * children. Presentation is linked on both sides: presented_ on the presenter and presenting_ on
 * the presented screen. A screen that is let go is deleted later, or, while a keeper lives, only
 * hidden and unparented.
 */
#include "platform/ui/ViewController.h"

#include "platform/app/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Transition.h"

#include <QApplication>
#include <QShowEvent>

namespace platform {

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
    // A screen is opaque and white unless it says otherwise, so nothing behind it shows through.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

ViewController::~ViewController()
{
    // What this screen presented cannot outlive it: nothing could close it any more.
    if (presented_) {
        // The back link is cleared before relinquishing, so the presented screen no longer points
        // at a screen being destroyed.
        presented_->presenting_ = nullptr;
        presented_->relinquish();
    }
}

QWidget *ViewController::view()
{
    loadViewIfNeeded();
    return this;
}

void ViewController::loadViewIfNeeded()
{
    if (loaded_)
        return;
    loaded_ = true; // before the calls: a screen may ask for its own view while building it
    loadView();
    viewDidLoad();
}

void ViewController::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    Q_EMIT titleChanged(title);
}

const Storyboard *ViewController::storyboard() const
{
    if (storyboard_)
        return storyboard_;
    // Walks up the parent chain, so a child without its own storyboard uses the nearest
    // ancestor's.
    return parent_ ? parent_->storyboard() : nullptr;
}

void ViewController::setStoryboard(const Storyboard *storyboard, const QString &identifier)
{
    storyboard_ = storyboard;
    storyboardId_ = identifier;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> out;
    for (const auto &c : children_) {
        if (c)
            out << c.data();
    }
    return out;
}

void ViewController::adoptChild(ViewController *child)
{
    if (!child || child == this)
        return;
    // The old parent's list loses the child before this list gains it, so a controller has at most
    // one parent at a time.
    if (child->parent_ && child->parent_ != this)
        child->parent_->releaseChild(child);
    if (!children_.contains(child))
        children_ << child;
    child->parent_ = this;
}

void ViewController::releaseChild(ViewController *child)
{
    children_.removeAll(child);
    // Also sweeps out entries whose controllers have already been destroyed.
    children_.removeAll(nullptr);
    if (child && child->parent_ == this)
        child->parent_ = nullptr;
}

void ViewController::addChild(ViewController *child)
{
    if (!child || child == this || child->parent_ == this)
        return;
    // The widget is reparented only when it is not already somewhere inside this view, so a child
    // placed in a nested layout keeps its place.
    if (!child->parentWidget() || !isAncestorOf(child))
        child->setParent(this);
    adoptChild(child);
    if (isOnView()) {
        child->beginAppearanceTransition(true, false);
        // While this screen is still Appearing, its own endAppearanceTransition later ends the
        // child through the forwarding loop. An already Appeared screen has no end step coming, so
        // it ends the child itself from the event loop.
        if (state_ == AppearanceState::Appeared) {
            QPointer<ViewController> c(child);
            Transition::settle(child, [c] { c->endAppearanceTransition(); });
        }
    }
}

void ViewController::removeFromParent()
{
    if (!parent_)
        return;
    ViewController *from = parent_;
    if (isOnView()) {
        // The will and did steps run back to back without animation, since the widget is not moved
        // or hidden here.
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    from->releaseChild(this);
}

ViewController *ViewController::presentingViewController() const
{
    // A screen inside a presented container answers for the container.
    for (const ViewController *vc = this; vc; vc = vc->parent_) {
        if (vc->presenting_)
            return vc->presenting_;
    }
    return nullptr;
}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, not at this screen, so a navigation controller asking gets an
    // enclosing one rather than itself, unlike revealViewController.
    for (ViewController *vc = parent_; vc; vc = vc->parent_) {
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            return nav;
    }
    return nullptr;
}

RevealController *ViewController::revealViewController() const
{
    for (const ViewController *vc = this; vc; vc = vc->parent_) {
        if (auto *reveal = qobject_cast<RevealController *>(const_cast<ViewController *>(vc)))
            return reveal;
    }
    return nullptr;
}

ViewController *ViewController::presentationRoot()
{
    ViewController *vc = this;
    while (vc->parent_)
        vc = vc->parent_;
    return vc;
}

QWidget *ViewController::presentationHost()
{
    QWidget *top = presentationRoot()->window();
    // On a phone window, presented screens cover its content area rather than the whole window.
    if (auto *phone = qobject_cast<PhoneWindow *>(top))
        return phone->contentArea();
    return top;
}

void ViewController::present(ViewController *controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    if (presented_) {
        qCWarning(lcUi) << "present: " << metaObject()->className() << "already presents"
                        << presented_->metaObject()->className();
        return;
    }
    // A screen that already has a presenter or a parent controller is refused, which keeps
    // presentations a single chain.
    if (controller->presenting_ || controller->parent_) {
        qCWarning(lcUi) << "present: the screen is already shown elsewhere";
        return;
    }
    // The covered screen is the root of this screen's containment tree, so presenting from inside
    // a container covers the whole container.
    QPointer<ViewController> covered(presentationRoot());
    QWidget *host = presentationHost();
    presented_ = controller;
    controller->presenting_ = this;
    controller->beingPresented_ = true;
    controller->setParent(host);
    FillParent::pin(controller);
    controller->loadViewIfNeeded();

    // Read before the steps change it. A covered screen that was not on view gets neither a will
    // step nor a did step.
    const bool coverWasOnView = covered->isOnView();
    if (coverWasOnView)
        covered->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    controller->show();
    controller->raise();

    QPointer<ViewController> shown(controller);
    // The screen starts one host height below and slides up to the origin. With a zero duration it
    // jumps there, and the completion still runs later from the event loop.
    Transition::slide(
        controller, QPoint(0, host->height()), QPoint(0, 0), controller,
        [shown, covered, coverWasOnView, completion = std::move(completion)] {
            shown->beingPresented_ = false;
            if (coverWasOnView && covered)
                covered->endAppearanceTransition();
            shown->endAppearanceTransition();
            if (completion)
                completion();
        },
        animated ? Transition::defaultDuration : 0);
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    ViewController *owner = presented_ ? this : presentingViewController();
    if (!owner || !owner->presented_ || owner->presented_->beingDismissed_) {
        qCDebug(lcUi) << "dismiss: nothing to close for" << metaObject()->className();
        return;
    }
    QList<QPointer<ViewController>> chain;
    // Collects every screen above the owner. For example, if A presents B and B presents C, the
    // chain is [B, C] and the top is C.
    for (ViewController *p = owner->presented_; p; p = p->presented_)
        chain << p;
    QPointer<ViewController> top = chain.last();
    for (auto &p : chain)
        p->beingDismissed_ = true;
    // The screen that comes back into view is the owner's containment root, which matches what
    // present() covered.
    QPointer<ViewController> revealed(owner->presentationRoot());

    top->beginAppearanceTransition(false, animated);
    revealed->beginAppearanceTransition(true, animated);
    // The screens between the owner and the top are already covered: they go without a step.
    for (auto &p : chain) {
        if (p != top)
            p->hide();
    }
    QWidget *host = top->parentWidget();
    // The top screen slides down by the host's height, or by its own height when it has no parent
    // widget.
    const QPoint out(0, host ? host->height() : top->height());
    QPointer<ViewController> self(owner);
    // With the owner as context, the completion is dropped if the owner is destroyed before the
    // slide ends.
    Transition::slide(
        top, top->pos(), out, owner,
        [self, chain, top, revealed, completion = std::move(completion)] {
            if (top)
                top->endAppearanceTransition();
            if (revealed)
                revealed->endAppearanceTransition();
            self->presented_ = nullptr;
            for (auto &p : chain) {
                if (!p)
                    continue;
                p->presenting_ = nullptr;
                p->presented_ = nullptr;
                p->beingDismissed_ = false;
                p->hide();
            }
            if (completion)
                completion();
            // Relinquishing comes after the caller's completion, so the completion can still reach
            // the closed screens. They are deleted later, or kept unparented while a keeper lives.
            for (auto &p : chain) {
                if (p)
                    p->relinquish();
            }
        },
        animated ? Transition::defaultDuration : 0);
}

void ViewController::performSegue(const QString &identifier, QObject *sender)
{
    const Storyboard *board = storyboard();
    if (!board) {
        qCWarning(lcUi) << "performSegue" << identifier << ": the screen has no storyboard";
        return;
    }
    const auto definition = board->segueFor(this, identifier);
    if (!definition) {
        qCWarning(lcUi) << "performSegue: no segue" << identifier << "from" << metaObject()->className();
        return;
    }
    // A null destination stops the segue here without a log entry.
    ViewController *destination = board->instantiateViewController(definition->destination);
    if (!destination)
        return;
    StoryboardSegue segue(identifier, this, destination, sender, definition->kind);
    prepareForSegue(segue);
    segue.perform();
}

void ViewController::prepareForSegue(const StoryboardSegue &) { }

void ViewController::attemptRotationToDeviceOrientation()
{
    if (PhoneWindow *window = Application::shared().window())
        window->updateInterfaceOrientation();
}

void ViewController::loadView() { }

void ViewController::viewDidLoad() { }

void ViewController::viewWillAppear(bool) { }

void ViewController::viewDidAppear(bool) { }

void ViewController::viewWillDisappear(bool) { }

void ViewController::viewDidDisappear(bool) { }

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A screen already on view ignores another appearing call, so containers that forward the
        // same step twice cause no repeated callbacks.
        if (isOnView())
            return;
        loadViewIfNeeded();
        state_ = AppearanceState::Appearing;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnView())
            return;
        state_ = AppearanceState::Disappearing;
        transitionAnimated_ = animated;
        // A screen going out of sight ends its editing, as the phone's keyboard closes: keys typed
        // meanwhile must not reach a field no one sees, nor that field when the screen comes back.
        QWidget *focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused))
            focused->clearFocus();
        viewWillDisappear(animated);
    }
    // Begin steps reach only the children from childrenForAppearance, while end steps below reach
    // every child. A child that is not mid-transition changes no state and fires no callback on
    // the end step.
    for (ViewController *child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Only a pending transition changes state. In Appeared or Disappeared no callback fires, but
    // the call is still forwarded to the children.
    if (state_ == AppearanceState::Appearing) {
        state_ = AppearanceState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (state_ == AppearanceState::Disappearing) {
        state_ = AppearanceState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
    for (ViewController *child : childViewControllers())
        child->endAppearanceTransition();
}

QList<ViewController *> ViewController::childrenForAppearance() const
{
    return childViewControllers();
}

void ViewController::showEvent(QShowEvent *event)
{
    // A screen shown directly as a widget, outside any transition, still builds its view first.
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void ViewController::keepAlive(QObject *owner)
{
    if (!owner)
        return;
    // Dead keepers are pruned before the duplicate check, so the list does not grow with destroyed
    // owners.
    keepers_.removeAll(nullptr);
    if (keepers_.contains(owner))
        return;
    keepers_ << owner;
    connect(owner, &QObject::destroyed, this, [this, owner] {
        // Removes the dying owner by address, together with any entries that are already cleared.
        keepers_.removeIf([owner](const QPointer<QObject> &k) { return !k || k.data() == owner; });
        // Once nothing keeps a screen that nothing shows, it goes.
        if (!hasLiveKeeper() && !parentWidget() && !parent_ && !presenting_)
            deleteLater();
    });
}

bool ViewController::hasLiveKeeper() const
{
    for (const auto &k : keepers_) {
        if (k)
            return true;
    }
    return false;
}

void ViewController::relinquish()
{
    hide();
    // A screen that is still kept is only hidden and taken out of its container's widget tree.
    // Otherwise it is deleted from the event loop.
    if (hasLiveKeeper()) {
        setParent(nullptr);
        return;
    }
    deleteLater();
}

} // namespace platform
