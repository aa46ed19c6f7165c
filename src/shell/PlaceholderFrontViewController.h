#pragma once

#include "platform/ui/ViewController.h"

class QToolButton;

// A plain screen in front of the side menu for an area that is not built yet: the header with the
// menu button, the side-menu hookup, a portrait lock and a short note.
class PlaceholderFrontViewController : public platform::ViewController
{
    Q_OBJECT
public:
    PlaceholderFrontViewController(const QString &title, const QString &iconName, QWidget *parent = nullptr);

    QToolButton *menuButton = nullptr;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QString heading_;
    QString iconName_;
};
