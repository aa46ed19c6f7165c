/*
 * Registers the home screen, side menu, sign-in and registration screens, along with the segues
 * from the menu and the account screens. Segues are keyed by the source's class name and an
 * identifier, and each one names a destination identifier and how it is shown. Placeholders are
 * registered last and only for identifiers that are still free, so whatever registered a real
 * screen under that identifier earlier keeps it.
 */
#include "shell/MenuStoryboard.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "shell/MainViewController.h"
#include "shell/PerfilViewController.h"
#include "shell/PlaceholderFrontViewController.h"
#include "shell/RegistrarViewController.h"
#include "shell/SideViewController.h"

using platform::NavigationController;
using platform::SegueKind;
using platform::Storyboard;

namespace {

// An existing registration always wins: a second call for the same identifier does nothing. The
// title and icon are copied into the factory.
void registerPlaceholder(
    Storyboard *board, const QString &identifier, const QString &title, const QString &icon)
{
    if (board->hasScreen(identifier))
        return;
    board->registerScreen(
        identifier, [title, icon] { return new PlaceholderFrontViewController(title, icon); });
}

} // namespace

void registerMenuScreens(Storyboard &storyboard)
{
    // Taken as a pointer for the LoginNavigation factory below, so the storyboard must outlive the
    // screens it makes.
    Storyboard *board = &storyboard;
    const QString profile = QLatin1String(menuscreens::profile);
    const QString signature = QLatin1String(menuscreens::signature);

    board->registerScreen(QStringLiteral("Home"), [] { return new MainViewController; });
    board->registerScreen(QStringLiteral("Menu"), [] { return new SideViewController; });
    board->registerScreen(QStringLiteral("Perfil"), [] { return new PerfilViewController; });
    board->registerScreen(QStringLiteral("Registrar"), [] { return new RegistrarViewController; });
    // Sign-in sits in a navigation stack so that registration is pushed over it and goes back.
    board->registerScreen(QStringLiteral("LoginNavigation"), [board] {
        // Each request builds a fresh Perfil as the stack's root, so registration pushed from it
        // returns there.
        return new NavigationController(board->instantiateViewController(QStringLiteral("Perfil")));
    });

    const QString side = QStringLiteral("SideViewController");
    // "LoggedIn" leads to the profile identifier, while "Perfil" is the sign-in screen; these are
    // two separate registrations.
    board->registerSegue(side, QStringLiteral("LoggedIn"), profile, SegueKind::RevealFront);
    board->registerSegue(
        side, QStringLiteral("Login"), QStringLiteral("LoginNavigation"), SegueKind::RevealFront);
    board->registerSegue(
        side, QStringLiteral("Servicio"), QStringLiteral("Servicio"), SegueKind::RevealFront);
    board->registerSegue(
        side, QStringLiteral("Statistic"), QStringLiteral("Statistic"), SegueKind::RevealFront);

    const QString perfil = QStringLiteral("PerfilViewController");
    board->registerSegue(perfil, QStringLiteral("LoggedInReveal"), profile, SegueKind::RevealFront);
    // Push, not RevealFront: registration goes onto the sign-in navigation stack and comes back
    // off it.
    board->registerSegue(perfil, QStringLiteral("Registrar"), QStringLiteral("Registrar"), SegueKind::Push);
    const QString registrar = QStringLiteral("RegistrarViewController");
    board->registerSegue(registrar, QStringLiteral("RevealProfile"), profile, SegueKind::RevealFront);
    // The signature pad turns the phone to landscape; it covers registration until it closes.
    board->registerSegue(registrar, QStringLiteral("SegueToFirma"), signature, SegueKind::Modal);

    // The menu's Servicio and Statistic segues need a destination, so without a feature screen
    // they open a placeholder with this title and icon.
    registerPlaceholder(
        board, QStringLiteral("Servicio"), QStringLiteral("Servicios"), QStringLiteral("tools-1"));
    registerPlaceholder(
        board, QStringLiteral("Statistic"), QStringLiteral("Estadísticas"), QStringLiteral("research"));
    // When the account screens were registered first, these two calls leave them in place.
    registerPlaceholder(board, profile, QStringLiteral("Perfil"), QStringLiteral("social-normal"));
    registerPlaceholder(board, signature, QStringLiteral("Firma"), QStringLiteral("Wrong_pen1xy"));
}
