/*
 * Shows the side menu's three rows and turns a click into a call on the delegate. The profile row
 * calls openProfile, and the other two rows perform the "Servicio" and "Statistic" segues on the
 * delegate's view controller. The delegate is held as a raw interface pointer next to a QPointer
 * to its view controller, and delegate() reports null once that view controller is destroyed. Rows
 * are added in the order of the Row enum, which the click handler's switch relies on.
 */
#include "shell/menu/MenuTableViewController.h"
#include "shell/menu/MenuScreens.h"

#include "platform/ui/Assets.h"
#include "shell/menu/ProfileTableViewControllerDelegate.h"

#include <QListWidget>
#include <QVBoxLayout>

MenuTableViewController::MenuTableViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("MenuTableViewController"));
}

ProfileTableViewControllerDelegate *MenuTableViewController::delegate() const
{
    // A delegate whose menuViewController() returned null when it was set also reads as null here.
    // Its clicks are then ignored.
    return delegateObject_ ? delegate_ : nullptr;
}

void MenuTableViewController::setDelegate(ProfileTableViewControllerDelegate *delegate)
{
    delegate_ = delegate;
    // The view controller is read once, here. If the delegate later returns a different one, that
    // one is not tracked.
    delegateObject_ = delegate ? delegate->menuViewController() : nullptr;
}

void MenuTableViewController::loadView()
{
    // The menu's own colour shows through the rows.
    setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tableView_ = new QListWidget(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setAccessibleName(QStringLiteral("Menú"));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setIconSize(QSize(26, 26));
    tableView_->setSpacing(2);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setCursor(Qt::PointingHandCursor);
    // The viewport paints its own background, so it must also stay unfilled for the menu's colour
    // to show.
    tableView_->viewport()->setAutoFillBackground(false);
    tableView_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: white; font-size: 17px; outline: 0; }"
                       "QListWidget::item { height: 54px; padding-left: 11px; border-radius: 10px; }"
                       "QListWidget::item:hover { background: rgba(255,255,255,0.08); }"
                       "QListWidget::item:selected { background: rgba(255,255,255,0.16); color: white; }"));
    layout->addWidget(tableView_);

    // This order must match the Row enum: row 0 is the profile, row 1 the services and row 2 the
    // statistics.
    addRow(QStringLiteral("Perfil"), QStringLiteral("menu-perfil"));
    addRow(QStringLiteral("Servicios"), QStringLiteral("menu-servicios"));
    addRow(QStringLiteral("Estadísticas"), QStringLiteral("menu-estadisticas"));

    connect(tableView_, &QListWidget::clicked, this,
        [this](const QModelIndex &index) { didSelectRowAtIndexPath(tableView_, index); });
}

void MenuTableViewController::addRow(const QString &text, const QString &iconName)
{
    auto *item = new QListWidgetItem(platform::Assets::icon(iconName), text, tableView_);
    // A width of 0 leaves the width to the list. The height of 54 matches the item height in the
    // style sheet.
    item->setSizeHint(QSize(0, 54));
}

void MenuTableViewController::didSelectRowAtIndexPath(QListWidget *, const QModelIndex &indexPath)
{
    ProfileTableViewControllerDelegate *target = delegate();
    // With no live delegate or an invalid index, the click does nothing.
    if (!target || !indexPath.isValid())
        return;
    switch (indexPath.row()) {
    case ProfileRow:
        target->openProfile();
        break;
    case ServicesRow:
        // The segue is looked up for the delegate's view controller, not for this table, so it
        // must be registered under that screen's name, as registerMenuScreens does for
        // SideViewController.
        target->menuViewController()->performSegue(
            QLatin1String(menuscreens::servicio), target->menuViewController());
        break;
    case StatisticsRow:
        target->menuViewController()->performSegue(
            QLatin1String(menuscreens::statistic), target->menuViewController());
        break;
    // Any row past StatisticsRow is ignored.
    default:
        break;
    }
}
