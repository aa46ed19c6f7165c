/*
 * Builds the side menu: the avatar, the name, the signed-in account, a home button, the menu table
 * as a child view controller, and the version. viewDidLoad takes that table as the first child and
 * makes this screen its delegate, so table clicks come back here as openProfile or as segues
 * performed on this screen. The account label follows the current user; it is refreshed on each
 * appearance and on each user change. The home button puts back the home navigation stack that the
 * home screen handed over through setHomeController.
 */
#include "shell/menu/SideViewController.h"
#include "account/AccountScreens.h"

#include "platform/cloud/Auth.h"
#include "platform/ui/Assets.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/WrapLabel.h"
#include "shell/menu/MenuTableViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::cloud::Auth;

SideViewController::SideViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("SideViewController"));
}

void SideViewController::setHomeController(platform::NavigationController *controller)
{
    // Passing null clears the stored stack, and HomeBtn then does nothing.
    homeController = controller;
    // The container lets its front go when another screen takes its place; the menu keeps the
    // home stack so the home button can bring the very same screen back.
    if (controller)
        controller->keepAlive(this);
}

void SideViewController::loadView()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SideViewController { background: #1F3A5F; }"
                                 "QLabel { color: white; background: transparent; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 28, 16, 20);
    layout->setSpacing(6);

    auto *avatar = new QLabel(this);
    avatar->setObjectName(QStringLiteral("menuAvatar"));
    avatar->setPixmap(platform::Assets::pixmap(QStringLiteral("social-normal"), QSize(64, 64)));
    avatar->setFixedSize(64, 64);
    layout->addWidget(avatar);

    auto *name = new QLabel(QStringLiteral("NuvApp"), this);
    QFont big = name->font();
    big.setPixelSize(24);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);

    // A long address takes a second line rather than running under the menu's edge.
    accountLbl_ = new platform::WrapLabel(this);
    accountLbl_->setMaximumLineCount(2);
    accountLbl_->setObjectName(QStringLiteral("accountLbl"));
    accountLbl_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.72); font-size: 13px;"));
    layout->addWidget(accountLbl_);
    layout->addSpacing(18);

    buttonSel = new QPushButton(
        platform::Assets::icon(QStringLiteral("menu-inicio")), QStringLiteral("Inicio"), this);
    buttonSel->setObjectName(QStringLiteral("buttonSel"));
    buttonSel->setIconSize(QSize(26, 26));
    buttonSel->setCursor(Qt::PointingHandCursor);
    buttonSel->setFocusPolicy(Qt::NoFocus);
    buttonSel->setMinimumHeight(54);
    buttonSel->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: none; border-radius: 10px;"
        " font-size: 17px; text-align: left; padding-left: 16px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.08); }"
        "QPushButton:pressed { background: rgba(255,255,255,0.16); }"));
    connect(buttonSel, &QPushButton::clicked, this, &SideViewController::HomeBtn);
    layout->addWidget(buttonSel);

    auto *table = new MenuTableViewController;
    // The table must stay the first child, because viewDidLoad takes
    // childViewControllers().first() as the table.
    addChild(table);
    layout->addWidget(table, 1);

    auto *version = new QLabel(QStringLiteral("Versión %1").arg(QStringLiteral(NUVAPP_VERSION)), this);
    version->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5); font-size: 12px;"));
    layout->addWidget(version);

    // A sign-in or sign-out updates the label even while the menu is hidden.
    connect(&Auth::auth(), &Auth::currentUserChanged, this, &SideViewController::showAccount);
}

void SideViewController::viewDidLoad()
{
    const QList<ViewController *> children = childViewControllers();
    // If the child list is empty or its first child is of another type, the table gets no delegate
    // and its rows do nothing.
    auto *table = children.isEmpty() ? nullptr : qobject_cast<MenuTableViewController *>(children.first());
    if (!table)
        return;
    tableViewController = table;
    table->setDelegate(this);
}

void SideViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    // The label is also refreshed here, so it is current even if a user change came in before the
    // connection was made.
    showAccount();
}

void SideViewController::showAccount()
{
    // Nothing is written until loadView has built the label.
    if (!accountLbl_)
        return;
    const auto user = Auth::auth().currentUser();
    // With no user signed in, a fixed notice replaces the email.
    accountLbl_->setText(user ? user->email() : QStringLiteral("Sin sesión iniciada"));
}

void SideViewController::openProfile()
{
    // The signed-in state chooses between the two account segues, both performed on this screen.
    if (Auth::auth().currentUser())
        performSegue(QLatin1String(accountscreens::loggedIn), this);
    else
        performSegue(QLatin1String(accountscreens::login), this);
}

void SideViewController::HomeBtn()
{
    platform::RevealController *reveal = revealViewController();
    // Nothing happens without a reveal controller, or before the home screen has handed over its
    // stack.
    if (!reveal || !homeController)
        return;
    // The stack that was handed over is pushed back, so the same home screen returns with its
    // state rather than a new one.
    reveal->pushFrontViewController(homeController, true);
}
