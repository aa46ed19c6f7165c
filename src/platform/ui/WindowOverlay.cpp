#include "platform/ui/WindowOverlay.h"

#include "platform/app/Clock.h"
#include "platform/app/Log.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace platform {

namespace {

QList<QPointer<WindowOverlay>> &overlayStack()
{
    static QList<QPointer<WindowOverlay>> stack;
    return stack;
}

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowOverlay::WindowOverlay(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

WindowOverlay::~WindowOverlay()
{
    if (attached_) {
        overlayStack().removeAll(this);
        qApp->removeEventFilter(this);
    }
}

QList<WindowOverlay *> WindowOverlay::attachedOverlays()
{
    QList<WindowOverlay *> out;
    overlayStack().removeAll(nullptr);
    for (const auto &overlay : std::as_const(overlayStack()))
        out << overlay.data();
    return out;
}

bool WindowOverlay::attach(QWidget *anyWidgetInTheWindow, bool animated)
{
    if (!anyWidgetInTheWindow) {
        qCWarning(lcUi) << "an overlay was asked to show without a window; nothing shown";
        return false;
    }
    if (attached_)
        detach(false);
    if (fade_) {
        fade_->stop();
        delete fade_;
        setGraphicsEffect(nullptr);
    }

    QWidget *win = anyWidgetInTheWindow->window();
    window_ = win;
    presenter_ = anyWidgetInTheWindow;
    presenterWatch_ = connect(anyWidgetInTheWindow, &QObject::destroyed, this, [this](QObject *dying) {
        forgetFocusIn(dying);
        if (attached_)
            presenterDestroyed();
    });
    QWidget *focus = QApplication::focusWidget();
    focusBefore_ = focus && focus->window() == win ? focus : win->focusWidget();

    if (parentWidget() != win)
        setParent(win);
    setGeometry(win->rect());
    win->installEventFilter(this);
    qApp->installEventFilter(this);
    overlayStack().removeAll(this);
    overlayStack().append(this);
    attached_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QWidget::show();
    raise();

    takeFocus();

    const int ms = animated ? Animation::duration(180) : 0;
    if (ms > 0)
        runFade(0.0, 1.0, ms, {});
    return true;
}

void WindowOverlay::forgetFocusIn(QObject *dying)
{
    // A widget announces its destruction while QPointers to it still answer: giving it the focus
    // now would leave the window pointing at a freed widget.
    const auto *widget = qobject_cast<QWidget *>(dying);
    if (focusBefore_ && (focusBefore_.data() == dying || (widget && widget->isAncestorOf(focusBefore_))))
        focusBefore_ = nullptr;
}

void WindowOverlay::takeFocus()
{
    // The keyboard goes to the overlay: keys typed "below" would otherwise reach a hidden field.
    // The first text input gets it when there is one; buttons wait for Tab, so that none looks
    // pre-selected.
    QWidget *first = this;
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isEnabled() && child->isVisibleTo(this) && (child->focusPolicy() & Qt::TabFocus)
            && child->testAttribute(Qt::WA_InputMethodEnabled)) {
            first = child;
            break;
        }
    }
    first->setFocus(Qt::OtherFocusReason);
}

void WindowOverlay::detach(bool animated, std::function<void()> done)
{
    if (!attached_) {
        if (done)
            done();
        return;
    }
    attached_ = false;
    overlayStack().removeAll(this);
    qApp->removeEventFilter(this);
    disconnect(presenterWatch_);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);

    // Focus goes back where it was, if it is still inside the overlay (the window's focus widget
    // counts even while the window is not the active one).
    QWidget *focus = window_ ? window_->focusWidget() : nullptr;
    if (focus && (focus == this || isAncestorOf(focus))) {
        if (focusBefore_ && focusBefore_->window() == window_ && !isAncestorOf(focusBefore_))
            focusBefore_->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }

    const int ms = animated && isVisible() ? Animation::duration(150) : 0;
    if (ms > 0) {
        runFade(1.0, 0.0, ms, [this, done = std::move(done)] {
            finishDetach();
            if (done)
                done();
        });
        return;
    }
    finishDetach();
    if (done)
        done();
}

void WindowOverlay::finishDetach()
{
    if (attached_)
        return; // shown again while fading out
    hide();
    if (window_)
        window_->removeEventFilter(this);
    // Out of the window's children, so that a kept overlay does not die with a window it no longer
    // covers; its owner (or deleteLater) decides its end.
    setParent(nullptr);
}

void WindowOverlay::presenterDestroyed()
{
    detach(false);
}

void WindowOverlay::runFade(qreal from, qreal to, int ms, std::function<void()> done)
{
    if (fade_) {
        fade_->stop();
        delete fade_;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(from);
    setGraphicsEffect(effect);
    auto *anim = new QVariantAnimation(this);
    fade_ = anim;
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant &v) { effect->setOpacity(v.toReal()); });
    connect(anim, &QVariantAnimation::finished, this, [this, anim, done = std::move(done)] {
        setGraphicsEffect(nullptr);
        anim->deleteLater();
        if (done)
            done();
    });
    anim->start();
}

bool WindowOverlay::blocks(QObject *receiver, QEvent *event) const
{
    return isInputEvent(event->type()) && isBelow(receiver);
}

bool WindowOverlay::isBelow(QObject *receiver) const
{
    QWidget *target = qobject_cast<QWidget *>(receiver);
    if (!target && receiver)
        target = qobject_cast<QWidget *>(receiver->parent()); // shortcuts and actions
    if (!target || target->window() != window_)
        return false;
    if (topmost<WindowOverlay>(window_) != this)
        return false;
    return target != this && !isAncestorOf(target);
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Resize)
        setGeometry(window_->rect());
    if (attached_ && blocks(watched, event))
        return true;
    if (attached_ && event->type() == QEvent::FocusIn && isBelow(watched)) {
        // Something below took the focus (a click sent straight to it, or code): take it back,
        // once the focus change has settled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (attached_ && isBelow(window_ ? window_->focusWidget() : nullptr))
                    takeFocus();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool WindowOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles within the overlay; it never walks out to the widgets underneath.
    QList<QWidget *> chain;
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isEnabled() && child->isVisibleTo(this) && (child->focusPolicy() & Qt::TabFocus))
            chain << child;
    }
    if (chain.isEmpty())
        return true;
    int at = chain.indexOf(QApplication::focusWidget());
    at = at < 0 ? 0 : (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(at)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void WindowOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void WindowOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void WindowOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace platform
