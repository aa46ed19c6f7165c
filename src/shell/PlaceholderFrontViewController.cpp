#include "shell/PlaceholderFrontViewController.h"

#include "common/ScreenHeader.h"
#include "platform/ui/Assets.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PlaceholderFrontViewController::PlaceholderFrontViewController(
    const QString &title, const QString &iconName, QWidget *parent)
    : ViewController(parent)
    , heading_(title)
    , iconName_(iconName)
{
    setObjectName(QStringLiteral("PlaceholderFrontViewController"));
    // The title is also kept in heading_, because the header that shows it is only built later in
    // loadView.
    setTitle(title);
}

void PlaceholderFrontViewController::loadView()
{
    // Without this attribute a plain widget does not paint the background that its type selector
    // sets in the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PlaceholderFrontViewController { background: %1; }")
                      .arg(platform::Theme::background().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *header = new ScreenHeader(heading_, this);
    menuButton = header->menuButton();
    layout->addWidget(header);
    layout->addStretch(1);

    auto *icon = new QLabel(this);
    icon->setPixmap(platform::Assets::pixmap(iconName_, QSize(72, 72)));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *note = new QLabel(QStringLiteral("Esta sección estará disponible muy pronto."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; padding: 0 40px;")
                            .arg(platform::Theme::secondaryText().name()));
    layout->addWidget(note);
    // Stretches of 1 above and 2 below split the free height one third to two thirds, so the icon
    // and the note sit above the middle.
    layout->addStretch(2);
}

void PlaceholderFrontViewController::viewDidLoad()
{
    attachSideMenu(this, menuButton);
}

void PlaceholderFrontViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void PlaceholderFrontViewController::viewDidAppear(bool)
{
    // The portrait pair. Releasing only widens the mask, so the next screen in front sets its own
    // lock.
    lockScreenOrientation(2, 1);
}

void PlaceholderFrontViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}
