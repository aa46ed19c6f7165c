#pragma once

#include "platform/ui/ViewController.h"

// Stands in for the side menu behind the front screen until the real menu takes its place.
class PlaceholderMenuViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderMenuViewController(QWidget *parent = nullptr);

    void loadView() override;
    void viewWillAppear(bool animated) override;
};
