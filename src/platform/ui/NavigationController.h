#pragma once

#include "platform/ui/ViewController.h"

#include <functional>

namespace platform {

class NavigationBar;

// A stack of screens with a top bar. Only the top screen is on view; pushing covers it, popping
// reveals the one below, and each step runs the appearance steps of both screens (when the
// stack itself is on view). The back button shows when there is more than one screen.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    void pushViewController(ViewController *controller, bool animated);
    // The popped screen, valid until the event loop runs (it is let go after its transition);
    // null when only the root is left.
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    NavigationBar *navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

Q_SIGNALS:
    void didShowViewController(platform::ViewController *controller);

protected:
    QList<ViewController *> childrenForAppearance() const override;

private:
    void place(ViewController *controller);
    void refreshBar();
    void flushTransition();
    void runTransition(
        ViewController *moving, QPoint from, QPoint to, bool animated, std::function<void()> finish);
    void letGo(const QList<QPointer<ViewController>> &controllers);

    NavigationBar *bar_ = nullptr;
    QWidget *content_ = nullptr;
    QList<QPointer<ViewController>> stack_;
    bool barHidden_ = false;
    std::function<void()> pendingFinish_;
    quint64 transitionId_ = 0;
    QMetaObject::Connection titleConnection_;
};

} // namespace platform
