#pragma once

#include "platform/app/Orientation.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class StatusBar;
class ViewController;

// The phone: a top-level window of 390 x 844 points in portrait (844 x 390 in landscape) with a
// status bar and the root screen below it. Presented screens cover the content area. Alerts and
// other overlays may be added as direct children of the window covering all of it: the window
// lays out only its status bar and content area.
//
// The interface turns only when asked: when the device turns, and when a screen calls
// ViewController::attemptRotationToDeviceOrientation().
class PhoneWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize portraitSize { 390, 844 };

    explicit PhoneWindow(QWidget *parent = nullptr);
    ~PhoneWindow() override;

    // Replaces the root screen (the old one is let go).
    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const;

    QWidget *contentArea() const { return content_; }
    StatusBar *statusBar() const { return statusBar_; }

    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    // Follows the device when the application delegate allows its orientation; otherwise stays
    // put if the current orientation is allowed, else turns to the first allowed of portrait,
    // landscape right, landscape left, upside down. An empty mask changes nothing.
    void updateInterfaceOrientation();

    // Covers the whole window with `launch` (the window takes it) until the first root screen is
    // set; the status bar waits with it, as its clock is text.
    void showLaunchScreen(QWidget *launch);
    bool isShowingLaunchScreen() const { return launch_ != nullptr; }

    // True once the first frame of a root screen has been painted (the launch screen's does not count).
    bool hasPaintedFirstFrame() const { return firstFramePainted_; }

Q_SIGNALS:
    void interfaceOrientationChanged(platform::InterfaceOrientation orientation);
    // Once, from the event loop after the window's first frame was painted: work that the first
    // screen does not need waits for it, so the window shows as early as it can.
    void firstFramePainted();
    // Once, from the event loop after the launch screen's first frame was painted.
    void launchScreenPainted();

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endLaunchScreen();
    void setInterfaceOrientation(InterfaceOrientation orientation);

    StatusBar *statusBar_ = nullptr;
    QWidget *content_ = nullptr;
    QPointer<ViewController> root_;
    QPointer<QWidget> launch_;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool firstFramePainted_ = false;
    bool firstFrameQueued_ = false;
    bool launchFrameQueued_ = false;
};

} // namespace platform
