#pragma once

#include "platform/ui/ViewController.h"

class QToolButton;

// Stands in for the home screen in front of the side menu until the real one takes its place:
// a header with the menu button, the side-menu hookup and the portrait lock of a home screen.
class PlaceholderHomeViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderHomeViewController(QWidget *parent = nullptr);

    QToolButton *menuButton = nullptr;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
