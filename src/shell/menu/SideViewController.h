#pragma once

#include "platform/ui/ViewController.h"
#include "shell/menu/ProfileTableViewControllerDelegate.h"

#include <QPointer>

class MenuTableViewController;
class QPushButton;

namespace platform {
class NavigationController;
class WrapLabel;
} // namespace platform

// The side menu behind the front screen: a home button and the embedded menu table. The menu's
// four segues ("LoggedIn", "Login", "Servicio", "Statistic") put their destination in front.
class SideViewController : public platform::ViewController, public ProfileTableViewControllerDelegate
{
    Q_OBJECT
public:
    explicit SideViewController(QWidget *parent = nullptr);

    // The home button; nothing reads it beyond the layout.
    QPointer<QPushButton> buttonSel;
    // The navigation stack of the first home screen, handed over by the home screen when it loads.
    // Kept alive here, so that the home button brings back the same home screen.
    QPointer<platform::NavigationController> homeController;
    QPointer<MenuTableViewController> tableViewController;

    void setHomeController(platform::NavigationController *controller);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void openProfile() override;
    platform::ViewController *menuViewController() override { return this; }

public Q_SLOTS:
    void HomeBtn();

private:
    void showAccount();

    platform::WrapLabel *accountLbl_ = nullptr;
};
