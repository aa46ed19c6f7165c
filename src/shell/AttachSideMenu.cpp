/*
 * Hooks a screen up to the side-menu container it sits in, using the width constant defined here.
 */
#include "shell/AttachSideMenu.h"

#include "platform/app/Log.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/RevealController.h"

#include <QAbstractButton>

namespace {
constexpr qreal menuWidth = 275.0;
}

void attachSideMenu(platform::ViewController *screen)
{
    if (!screen)
        return;
    // findChild searches all descendants, so the first child named menuButton at any depth is
    // used.
    attachSideMenu(screen, screen->findChild<QAbstractButton *>(QStringLiteral("menuButton")));
}

void attachSideMenu(platform::ViewController *screen, QAbstractButton *menuButton)
{
    if (!screen)
        return;
    platform::RevealController *reveal = screen->revealViewController();
    // A screen with no container, or the container itself, is left untouched.
    if (!reveal || reveal == screen)
        return;
    if (menuButton) {
        // Unique: the home screen repeats the hookup at every appearance.
        QObject::connect(menuButton, &QAbstractButton::clicked, reveal,
            &platform::RevealController::revealToggle, Qt::UniqueConnection);
    } else {
        qCDebug(lcShell) << "side menu: the screen has no menuButton";
    }
    reveal->setRearViewRevealWidth(menuWidth);
    // Only the screen's view gets the gesture; the container's other screens keep whatever they
    // already had.
    reveal->panGestureRecognizer()->addToView(screen->view());
}
