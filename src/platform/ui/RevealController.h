#pragma once

#include "platform/ui/RevealControllerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

class PanGestureRecognizer;

// The side-menu container: a front screen over a rear one (the menu). The front slides right by
// rearViewRevealWidth to show the menu, by revealToggle() (a slot, so a button can be wired to it)
// or by dragging a view that carries panGestureRecognizer(). A tap on the shifted front closes the
// menu. The rear screen is on view only while the menu shows.
class RevealController : public ViewController
{
    Q_OBJECT
public:
    RevealController(ViewController *rear, ViewController *front, QWidget *parent = nullptr);

    ViewController *rearViewController() const { return rear_; }
    ViewController *frontViewController() const { return front_; }
    void setRearViewController(ViewController *rear);

    // Puts front in front (the old front is let go) and closes the menu, animated.
    // Pushing the screen already in front only closes the menu.
    void pushFrontViewController(ViewController *front, bool animated);

    FrontViewPosition frontViewPosition() const { return position_; }
    void setFrontViewPosition(FrontViewPosition position, bool animated);

    qreal rearViewRevealWidth() const { return rearWidth_; }
    void setRearViewRevealWidth(qreal width);

    PanGestureRecognizer *panGestureRecognizer() const { return pan_; }

    RevealControllerDelegate *delegate() const;
    // Not owned; a delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(RevealControllerDelegate *delegate);

public Q_SLOTS:
    // The open-or-close action.
    void revealToggle();
    void revealToggleAnimated(bool animated);

Q_SIGNALS:
    void frontViewPositionChanged(platform::FrontViewPosition position);

protected:
    QList<ViewController *> childrenForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutHolders();
    int frontX(FrontViewPosition position) const;
    void moveFront(FrontViewPosition position, int fromX, bool animated);
    void panned(int state, QPoint translation);

    QWidget *rearHolder_ = nullptr;
    QWidget *frontHolder_ = nullptr;
    QWidget *shield_ = nullptr;
    QWidget *edge_ = nullptr;
    QPointer<ViewController> rear_;
    QPointer<ViewController> front_;
    FrontViewPosition position_ = FrontViewPosition::Left;
    qreal rearWidth_ = 260;
    PanGestureRecognizer *pan_ = nullptr;
    RevealControllerDelegate *delegate_ = nullptr;
    QPointer<QObject> delegateObject_;
    bool delegateIsObject_ = false;
    int dragStartX_ = 0;
    bool dragging_ = false;
    quint64 moveId_ = 0;
};

} // namespace platform
