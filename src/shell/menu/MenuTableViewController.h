#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class ProfileTableViewControllerDelegate;
class QListWidget;
class QModelIndex;

// The rows of the side menu: the technician's profile (or sign-in), the services home and the
// statistics. The rows only say what was chosen; the delegate does the work.
class MenuTableViewController : public platform::ViewController
{
    Q_OBJECT
public:
    enum Row { ProfileRow = 0, ServicesRow = 1, StatisticsRow = 2 };

    explicit MenuTableViewController(QWidget *parent = nullptr);

    // Weak: null once the view controller behind the delegate is gone.
    ProfileTableViewControllerDelegate *delegate() const;
    void setDelegate(ProfileTableViewControllerDelegate *delegate);

    QListWidget *tableView() const { return tableView_; }

    void loadView() override;
    void didSelectRowAtIndexPath(QListWidget *tableView, const QModelIndex &indexPath);

private:
    void addRow(const QString &text, const QString &iconName);

    ProfileTableViewControllerDelegate *delegate_ = nullptr;
    QPointer<platform::ViewController> delegateObject_;
    QListWidget *tableView_ = nullptr;
};
