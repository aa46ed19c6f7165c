#pragma once

namespace platform {
class ViewController;
}

// What the menu table asks of the screen that holds it: open the technician's profile, and perform
// the menu's other segues as that screen.
class ProfileTableViewControllerDelegate
{
public:
    virtual ~ProfileTableViewControllerDelegate() = default;
    virtual void openProfile() = 0;
    // The view controller that acts for the menu; the menu performs its segues on it.
    virtual platform::ViewController *menuViewController() = 0;
};
