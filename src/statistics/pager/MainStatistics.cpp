/*
 * The statistics front screen. loadView builds the header and an empty container, and viewDidLoad
 * fills that container with a pager of three pages taken from the storyboard. The pager first
 * selects the per-company page, then the monthly page, and only then is the container shown. While
 * the screen is up it hides the navigation bar and holds an orientation lock.
 */
#include "statistics/pager/MainStatistics.h"

#include "common/PinToContainerEdges.h"
#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"
#include "statistics/StatisticsScreens.h"

#include <QToolButton>
#include <QVBoxLayout>

using platform::PagingController;
using platform::ViewController;

MainStatistics::MainStatistics(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("MainStatistics"));
    setTitle(QStringLiteral("Estadísticas"));
}

void MainStatistics::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Estadísticas"), this);
    // Kept for viewDidLoad, which attaches the side menu to it, so loadView must run first.
    menuButton = header->menuButton();
    layout->addWidget(header);
    MainList = new QWidget(this);
    MainList->setObjectName(QStringLiteral("MainList"));
    // Stretch factor 1 lets the container take all the height below the header.
    layout->addWidget(MainList, 1);
}

void MainStatistics::viewDidLoad()
{
    attachSideMenu(this, menuButton);

    const platform::Storyboard *board = storyboard();
    QList<ViewController *> pages;
    if (board) {
        for (const char *identifier : { statisticsscreens::statMonth, statisticsscreens::statYear,
                 statisticsscreens::statEnterprice }) {
            if (ViewController *page = board->instantiateViewController(QLatin1String(identifier)))
                pages.append(page);
        }
    }
    // The pager needs all three pages or none: a partial set is deleted, and the screen stays with
    // its empty container.
    if (pages.size() != 3) {
        qCWarning(lcShell) << "statistics: the pages are not in the storyboard";
        qDeleteAll(pages);
        return;
    }

    auto *pager = new PagingController(pages, MainList);
    pager->setObjectName(QStringLiteral("pagingViewController"));
    pagingViewController = pager;
    pager->setMenuItemSize(QSize(80, 40));
    pager->setMenuHorizontalAlignment(PagingController::MenuHorizontalAlignment::Center);
    addChild(pager);
    pinToContainerEdges(MainList, pager);
    // The container stays hidden while the pages are selected, so the jump from the third page to
    // the first is never seen.
    MainList->hide();

    // The per-company page loads first, out of sight, so its company list is on its way before
    // anyone opens it; then the monthly page, and the container shows a moment later.
    pager->select(2, false);
    // The first selection runs 10 ms later, and the container appears about 300 ms after that. The
    // pointer is checked because the pager may be gone by then.
    platform::MainQueue::after(10, this, [this] {
        platform::MainQueue::after(300, this, [this] { MainList->show(); });
        if (pagingViewController)
            pagingViewController->select(0, false);
    });
}

void MainStatistics::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void MainStatistics::viewDidAppear(bool)
{
    // The lock is held only while the screen is shown; viewWillDisappear releases it.
    lockScreenOrientation(2, 1);
}

void MainStatistics::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}
