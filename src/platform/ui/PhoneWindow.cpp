#include "platform/ui/PhoneWindow.h"

#include "platform/app/Device.h"
#include "platform/app/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/FocusMark.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

// Menus are separate popup windows: opened near the window's edge (a text field's context menu
// near the right margin) they would stick out of the phone. Each one a widget of a phone window
// opens is moved back inside that window as it shows.
class MenuPlacement : public QObject
{
public:
    static void install()
    {
        static MenuPlacement *placement = nullptr;
        if (!placement && qApp) {
            // A phone has no keyboard shortcuts to show, and they would widen a menu past the window.
            QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus);
            placement = new MenuPlacement;
            placement->setParent(qApp);
            qApp->installEventFilter(placement);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        QWidget *opener = menu ? menu->parentWidget() : nullptr;
        auto *phone = opener ? qobject_cast<PhoneWindow *>(opener->window()) : nullptr;
        if (!phone || !menu->isWindow())
            return false;
        const QRect inside(phone->mapToGlobal(QPoint(0, 0)), phone->size());
        QRect menuRect = menu->geometry();
        menuRect.setSize(menuRect.size().boundedTo(inside.size()));
        menuRect.moveLeft(std::clamp(menuRect.left(), inside.left(), inside.right() + 1 - menuRect.width()));
        menuRect.moveTop(std::clamp(menuRect.top(), inside.top(), inside.bottom() + 1 - menuRect.height()));
        if (menuRect != menu->geometry())
            menu->setGeometry(menuRect);
        return false;
    }
};

} // namespace

PhoneWindow::PhoneWindow(QWidget *parent)
    : QWidget(parent)
{
    // Before the window's widgets are made, so that none is polished twice.
    FocusMark::install();
    setObjectName(QStringLiteral("phoneWindow"));
    setWindowTitle(QStringLiteral("NuvApp"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#phoneWindow { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    statusBar_ = new StatusBar(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("windowContent"));
    layout->addWidget(statusBar_);
    layout->addWidget(content_, 1);
    setFixedSize(portraitSize);

    if (!Application::shared().window())
        Application::shared().setWindow(this);
    connect(&Device::current(), &Device::orientationChanged, this, &PhoneWindow::updateInterfaceOrientation);
    MenuPlacement::install();
}

PhoneWindow::~PhoneWindow()
{
    if (Application::shared().window() == this)
        Application::shared().setWindow(nullptr);
}

ViewController *PhoneWindow::rootViewController() const
{
    return root_;
}

void PhoneWindow::setRootViewController(ViewController *controller)
{
    if (controller == root_)
        return;
    QPointer<ViewController> old = root_;
    root_ = controller;
    const bool live = isVisible();
    if (old) {
        if (live) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        old->relinquish();
    }
    if (!controller)
        return;
    controller->setParent(content_);
    FillParent::pin(controller);
    endLaunchScreen();
    controller->show();
    if (live) {
        controller->beginAppearanceTransition(true, false);
        QPointer<ViewController> c(controller);
        Transition::settle(controller, [c] { c->endAppearanceTransition(); });
    }
}

void PhoneWindow::showLaunchScreen(QWidget *launch)
{
    if (!launch)
        return;
    // A window that already shows its screen has nothing to cover.
    if (root_) {
        delete launch;
        return;
    }
    endLaunchScreen();
    launch_ = launch;
    launch->setParent(this);
    launch->setGeometry(rect());
    FillParent::pin(launch);
    launch->installEventFilter(this);
    statusBar_->hide();
    launch->raise();
    launch->show();
}

void PhoneWindow::endLaunchScreen()
{
    if (!launch_)
        return;
    delete launch_.data();
    statusBar_->show();
}

bool PhoneWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == launch_ && event->type() == QEvent::Paint && !launchFrameQueued_) {
        launchFrameQueued_ = true;
        // Queued, as for the first screen's frame: the frame reaches the screen first.
        QMetaObject::invokeMethod(this, &PhoneWindow::launchScreenPainted, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool PhoneWindow::event(QEvent *event)
{
    // Coming to the front with no field being edited, Qt would hand the keyboard to the first field
    // of the chain; the window keeps it instead, and keys go nowhere until a field is tapped.
    if (event->type() == QEvent::WindowActivate && !focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}

bool PhoneWindow::focusNextPrevChild(bool next)
{
    // Qt also calls this by itself when the focused widget is hidden or disabled, to pass the
    // keyboard on to the next field: one the technician never chose, where what they type next
    // would land. On a phone the keyboard closes then; only Tab moves on.
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() == this && (!focused->isVisible() || !focused->isEnabled())) {
        focused->clearFocus();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PhoneWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !root_)
        return;
    root_->beginAppearanceTransition(true, false);
    QPointer<ViewController> c(root_);
    Transition::settle(c, [c] { c->endAppearanceTransition(); });
}

void PhoneWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !root_)
        return;
    root_->beginAppearanceTransition(false, false);
    root_->endAppearanceTransition();
}

void PhoneWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (firstFrameQueued_ || launch_)
        return;
    firstFrameQueued_ = true;
    // Queued: the frame's children paint and the frame reaches the screen first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            firstFramePainted_ = true;
            Q_EMIT firstFramePainted();
        },
        Qt::QueuedConnection);
}

void PhoneWindow::updateInterfaceOrientation()
{
    const unsigned mask = Application::shared().supportedInterfaceOrientations(this) & OrientationMask::All;
    if (mask == 0) {
        qCWarning(lcUi) << "no interface orientation allowed; the interface stays as it is";
        return;
    }
    const InterfaceOrientation wanted = interfaceOrientationFor(Device::current().orientation());
    if (wanted != InterfaceOrientation::Unknown && (mask & maskOf(wanted))) {
        setInterfaceOrientation(wanted);
        return;
    }
    if (mask & maskOf(orientation_))
        return;
    for (auto o : { InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
             InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown }) {
        if (mask & maskOf(o)) {
            setInterfaceOrientation(o);
            return;
        }
    }
}

void PhoneWindow::setInterfaceOrientation(InterfaceOrientation orientation)
{
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    const bool landscape = isLandscape(orientation);
    statusBar_->setLandscape(landscape);
    setFixedSize(landscape ? portraitSize.transposed() : portraitSize);
    qCDebug(lcUi) << "interface orientation" << static_cast<int>(orientation);
    Q_EMIT interfaceOrientationChanged(orientation);
}

} // namespace platform
