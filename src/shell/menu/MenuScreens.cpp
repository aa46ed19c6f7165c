/*
 * Registers the factories that build the shell with the storyboard. These are the home and menu
 * screens, a navigation controller around each, and a reveal controller that joins the two
 * navigation controllers. Each composite factory builds its children through the board by
 * identifier, so the board must outlive the factories that capture it. The menu's two segues lead
 * to screens of the same name, and registerMenuPlaceholders fills in whichever of those a feature
 * has not registered.
 */
#include "shell/menu/MenuScreens.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "shell/PlaceholderFrontViewController.h"
#include "shell/home/MainViewController.h"
#include "shell/menu/SideViewController.h"

using platform::NavigationController;
using platform::SegueKind;
using platform::Storyboard;

namespace {

void registerPlaceholder(
    Storyboard *board, const QString &identifier, const QString &title, const QString &icon)
{
    // An identifier that is already registered is left alone, so a feature's own screen wins and a
    // second call adds nothing.
    if (board->hasScreen(identifier))
        return;
    board->registerScreen(
        identifier, [title, icon] { return new PlaceholderFrontViewController(title, icon); });
}

} // namespace

void registerMenuScreens(Storyboard &storyboard)
{
    using namespace menuscreens;
    Storyboard *board = &storyboard;

    board->registerScreen(QLatin1String(home), [] { return new MainViewController; });
    board->registerScreen(QLatin1String(menu), [] { return new SideViewController; });
    board->registerScreen(QLatin1String(homeNavigation),
        [board] { return new NavigationController(board->instantiateViewController(QLatin1String(home))); });
    board->registerScreen(QLatin1String(menuNavigation),
        [board] { return new NavigationController(board->instantiateViewController(QLatin1String(menu))); });
    // The menu stack comes first and the home stack second. The home screen's
    // handOverHomeController expects the rear to be a navigation controller topped by
    // SideViewController.
    board->registerScreen(QLatin1String(reveal), [board] {
        return new platform::RevealController(board->instantiateViewController(QLatin1String(menuNavigation)),
            board->instantiateViewController(QLatin1String(homeNavigation)));
    });

    // The segues' source is named like the objectName that SideViewController gives itself. The
    // menu table performs these segues on that screen.
    const QString side = QStringLiteral("SideViewController");
    board->registerSegue(side, QLatin1String(servicio), QLatin1String(servicio), SegueKind::RevealFront);
    board->registerSegue(side, QLatin1String(statistic), QLatin1String(statistic), SegueKind::RevealFront);
}

void registerMenuPlaceholders(Storyboard &storyboard)
{
    using namespace menuscreens;
    Storyboard *board = &storyboard;
    registerPlaceholder(
        board, QLatin1String(servicio), QStringLiteral("Servicios"), QStringLiteral("tools-1"));
    registerPlaceholder(
        board, QLatin1String(statistic), QStringLiteral("Estadísticas"), QStringLiteral("research"));
}
