#include "shell/MainStoryboard.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AccountStoryboard.h"
#include "shell/MenuStoryboard.h"

using platform::NavigationController;
using platform::Storyboard;

void registerShellScreens(Storyboard &storyboard)
{
    // The storyboard outlives every screen it makes, so the factories may refer to it.
    Storyboard *board = &storyboard;

    // Before the menu's screens: they stand a placeholder in only for what is not registered yet.
    registerAccountScreens(storyboard);
    registerMenuScreens(storyboard);
    board->registerScreen(QStringLiteral("HomeNavigation"), [board] {
        return new NavigationController(board->instantiateViewController(QStringLiteral("Home")));
    });
    board->registerScreen(QStringLiteral("MenuNavigation"), [board] {
        return new NavigationController(board->instantiateViewController(QStringLiteral("Menu")));
    });
    board->registerScreen(QStringLiteral("Reveal"), [board] {
        return new platform::RevealController(
            board->instantiateViewController(QStringLiteral("MenuNavigation")),
            board->instantiateViewController(QStringLiteral("HomeNavigation")));
    });
    board->setInitialScreen(QStringLiteral("Reveal"));
}
