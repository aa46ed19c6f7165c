#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class QToolButton;

namespace platform {
class PagingController;
}

// The front screen of the statistics: a header with the side-menu button over a pager of the
// monthly, yearly and per-company pages. The pages are set up out of sight (the per-company page
// first, so its company list is read at once) and the pager shows the monthly page.
class MainStatistics : public platform::ViewController
{
    Q_OBJECT
public:
    explicit MainStatistics(QWidget *parent = nullptr);

    QPointer<QWidget> MainList;
    QPointer<QToolButton> menuButton;
    QPointer<platform::PagingController> pagingViewController;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
