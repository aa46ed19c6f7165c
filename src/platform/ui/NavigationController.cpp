/*
 * Keeps the stack as QPointers, so screens deleted elsewhere turn null and are dropped by
 * refreshBar and popViewController. Each screen is placed in a content area under the bar. Push,
 * pop and setViewControllers each follow the same order. They first finish any step still pending,
 * then change the stack and update the bar. Last they start a slide or settle whose finish closure
 * hides the covered screen, ends both screens' appearance transitions when on view, lets go of
 * screens that left the stack, and emits didShowViewController. Only one finish is pending at a
 * time, tagged with transitionId_.
 */
#include "platform/ui/NavigationController.h"

#include "platform/app/Log.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Transition.h"

#include <QVBoxLayout>

namespace platform {

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new NavigationBar(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("navigationContent"));
    layout->addWidget(bar_);
    layout->addWidget(content_, 1);
    // The bar's back button always pops with animation.
    connect(bar_, &NavigationBar::backRequested, this, [this] { popViewController(true); });
    if (root)
        setViewControllers({ root });
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &vc : stack_) {
        if (vc)
            out << vc.data();
    }
    return out;
}

ViewController *NavigationController::topViewController() const
{
    const auto all = viewControllers();
    return all.isEmpty() ? nullptr : all.last();
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    if (ViewController *top = topViewController())
        return { top };
    return {};
}

void NavigationController::place(ViewController *controller)
{
    // adoptChild comes first; then the screen is moved under content_ only if it is not there yet,
    // and pinned to fill it.
    adoptChild(controller);
    if (controller->parentWidget() != content_)
        controller->setParent(content_);
    FillParent::pin(controller);
}

void NavigationController::refreshBar()
{
    // Drops screens deleted since the last change. The previous top's titleChanged connection is
    // cut before the new one is made, so a covered screen can no longer rename the bar.
    stack_.removeAll(nullptr);
    disconnect(titleConnection_);
    ViewController *top = topViewController();
    bar_->setTitle(top ? top->title() : QString());
    bar_->setBackVisible(stack_.size() > 1);
    if (top)
        titleConnection_ = connect(top, &ViewController::titleChanged, bar_, &NavigationBar::setTitle);
}

void NavigationController::flushTransition()
{
    // std::exchange empties pendingFinish_ before the call, so a finish that itself starts another
    // step (which flushes again) cannot run twice.
    if (auto finish = std::exchange(pendingFinish_, {}))
        finish();
}

void NavigationController::runTransition(
    ViewController *moving, QPoint from, QPoint to, bool animated, std::function<void()> finish)
{
    flushTransition();
    // Each step gets a fresh id. If an older animation reports done after a newer step began, its
    // id no longer matches and it does nothing, since its finish already ran in the flush above.
    // E.g. push (id 1), then push again mid-slide: the flush runs finish 1, the id becomes 2, and
    // the first slide's done sees 1 ≠ 2.
    const quint64 id = ++transitionId_;
    pendingFinish_ = std::move(finish);
    auto done = [this, id] {
        if (id == transitionId_)
            flushTransition();
    };
    // animated only picks the duration; a non-animated step still ends through done and
    // pendingFinish_.
    if (moving)
        Transition::slide(moving, from, to, this, done, animated ? Transition::defaultDuration : 0);
    else
        Transition::settle(this, done);
}

void NavigationController::letGo(const QList<QPointer<ViewController>> &controllers)
{
    for (const QPointer<ViewController> &vc : controllers) {
        // Skips screens already deleted and those still in the stack; setViewControllers passes
        // the whole old stack here.
        if (!vc || stack_.contains(vc))
            continue;
        vc->hide();
        releaseChild(vc);
        vc->relinquish();
    }
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || stack_.contains(controller)) {
        qCWarning(lcUi) << "push: the screen is null or already in the stack";
        return;
    }
    // Flushing first makes old the settled top, with its earlier appearance steps already ended.
    flushTransition();
    QPointer<ViewController> old = topViewController();
    QPointer<ViewController> pushed = controller;
    place(controller);
    controller->loadViewIfNeeded();
    stack_ << controller;
    refreshBar();

    // The same captured live decides both begin and end, so appearance calls stay paired even if
    // visibility changes mid-slide.
    const bool live = isOnView();
    if (live) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    controller->show();
    controller->raise();
    runTransition(
        controller, QPoint(content_->width(), 0), QPoint(0, 0), animated, [this, old, pushed, live] {
            // old stays visible if it is top again, e.g. when the pushed screen was deleted before
            // the finish ran.
            if (old && old != topViewController())
                old->hide();
            if (live) {
                if (old)
                    old->endAppearanceTransition();
                if (pushed)
                    pushed->endAppearanceTransition();
            }
            if (pushed)
                Q_EMIT didShowViewController(pushed);
        });
}

ViewController *NavigationController::popViewController(bool animated)
{
    flushTransition();
    stack_.removeAll(nullptr);
    // The root is never popped; nulls are removed first so the count is of living screens.
    if (stack_.size() < 2)
        return nullptr;
    QPointer<ViewController> popped = stack_.takeLast();
    QPointer<ViewController> revealed = topViewController();
    refreshBar();

    const bool live = isOnView();
    if (live) {
        popped->beginAppearanceTransition(false, animated);
        revealed->beginAppearanceTransition(true, animated);
    }
    // The revealed screen is put back at (0,0) under the popped one, which is raised and slides
    // out to the right from wherever it stands.
    revealed->move(0, 0);
    revealed->show();
    popped->raise();
    runTransition(
        popped, popped->pos(), QPoint(content_->width(), 0), animated, [this, popped, revealed, live] {
            if (live) {
                if (popped)
                    popped->endAppearanceTransition();
                if (revealed)
                    revealed->endAppearanceTransition();
            }
            // letGo hides, releases and relinquishes the popped screen; the pointer returned to
            // the caller refers to it until then.
            if (popped)
                letGo({ popped });
            if (revealed)
                Q_EMIT didShowViewController(revealed);
        });
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const auto all = viewControllers();
    if (all.size() < 2)
        return {};
    // The list is taken before the stack is reset, so all.mid(1) is exactly the screens removed.
    setViewControllers({ all.first() }, animated);
    return all.mid(1);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    flushTransition();
    // A copy of the old stack; letGo later releases each of these not in the new list.
    const QList<QPointer<ViewController>> before(stack_.cbegin(), stack_.cend());
    QPointer<ViewController> oldTop = topViewController();
    stack_.clear();
    for (ViewController *vc : controllers) {
        // Nulls and repeats are dropped; a screen keeps its first position.
        if (vc && !stack_.contains(vc)) {
            stack_ << vc;
            place(vc);
        }
    }
    QPointer<ViewController> newTop = topViewController();
    refreshBar();
    for (ViewController *vc : viewControllers()) {
        // Only the old and new tops stay visible during the switch.
        if (vc != newTop && vc != oldTop)
            vc->hide();
    }
    // With the same top there is nothing to animate: no appearance calls, and the old screens are
    // released at once.
    if (oldTop == newTop) {
        letGo(before);
        return;
    }
    const bool live = isOnView();
    if (live) {
        if (newTop)
            newTop->loadViewIfNeeded();
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    if (newTop) {
        newTop->move(0, 0);
        newTop->show();
        newTop->raise();
    }
    // No slide: the new top is already raised over the old one, and the finish waits on
    // Transition::settle.
    runTransition(nullptr, {}, {}, animated, [this, oldTop, newTop, before, live] {
        if (oldTop && oldTop != topViewController())
            oldTop->hide();
        if (live) {
            if (oldTop)
                oldTop->endAppearanceTransition();
            if (newTop)
                newTop->endAppearanceTransition();
        }
        letGo(before);
        if (newTop)
            Q_EMIT didShowViewController(newTop);
    });
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    // The animated flag is ignored; the bar hides at once and the vertical layout gives its room
    // to the content.
    bar_->setVisible(!hidden);
}

} // namespace platform
