#include "shell/home/PlaceholderHomeViewController.h"

#include "common/ScreenHeader.h"
#include "platform/ui/NavigationController.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PlaceholderHomeViewController::PlaceholderHomeViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("PlaceholderHomeViewController"));
}

void PlaceholderHomeViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("NuvApp"), this);
    // Kept for the attachSideMenu calls in viewDidLoad and viewDidAppear.
    menuButton = header->menuButton();
    layout->addWidget(header);

    auto *welcome = new QLabel(QStringLiteral("Su satisfacción\nes nuestra motivación."), this);
    welcome->setObjectName(QStringLiteral("Phrase"));
    welcome->setAlignment(Qt::AlignCenter);
    // Only the pixel size changes; the family and the other font settings still come from the
    // label's inherited font.
    QFont f = welcome->font();
    f.setPixelSize(22);
    welcome->setFont(f);
    welcome->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    layout->addStretch(1);
    layout->addWidget(welcome);
    layout->addStretch(2);
}

void PlaceholderHomeViewController::viewDidLoad()
{
    attachSideMenu(this, menuButton);
}

void PlaceholderHomeViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void PlaceholderHomeViewController::viewDidAppear(bool)
{
    // Attached again on each appearance, just as the real home screen does.
    attachSideMenu(this, menuButton);
    lockScreenOrientation(2, 1);
}

void PlaceholderHomeViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}
