#include "platform/ui/PhoneWindow.h"

#include "platform/app/Device.h"
#include "platform/app/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace platform {

PhoneWindow::PhoneWindow(QWidget *parent)
    : QWidget(parent)
{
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
    controller->show();
    if (live) {
        controller->beginAppearanceTransition(true, false);
        QPointer<ViewController> c(controller);
        Transition::settle(controller, [c] { c->endAppearanceTransition(); });
    }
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
    if (firstFrameQueued_)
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
