/*
 * Registers the profile and signature pad under the identifiers from menuscreens, and the segues
 * into and out of them, each keyed by the source screen's class name and the segue identifier.
 * Every segue into the profile, and the one to sign-in, puts its destination in front of the
 * side-menu container, while the two into the pad present it over its source.
 */
#include "shell/AccountStoryboard.h"

#include "platform/ui/Storyboard.h"
#include "shell/LoggedInViewController.h"
#include "shell/MenuStoryboard.h"
#include "shell/SignatureController.h"

using platform::SegueKind;

void registerAccountScreens(platform::Storyboard &board)
{
    const QString profile = QLatin1String(menuscreens::profile);
    const QString signature = QLatin1String(menuscreens::signature);
    // Each request builds a new screen, so every segue into the profile gets its own instance.
    board.registerScreen(profile, [] { return new LoggedInViewController; });
    board.registerScreen(signature, [] { return new SignatureController; });

    board.registerSegue(
        QStringLiteral("SideViewController"), QStringLiteral("LoggedIn"), profile, SegueKind::RevealFront);
    board.registerSegue(QStringLiteral("PerfilViewController"), QStringLiteral("LoggedInReveal"), profile,
        SegueKind::RevealFront);
    board.registerSegue(QStringLiteral("RegistrarViewController"), QStringLiteral("RevealProfile"), profile,
        SegueKind::RevealFront);
    // The pad turns the phone to landscape: it covers the screen that opened it and goes back to
    // it by closing.
    board.registerSegue(QStringLiteral("RegistrarViewController"), QStringLiteral("SegueToFirma"), signature,
        SegueKind::Modal);
    board.registerSegue(
        QStringLiteral("LoggedInViewController"), QStringLiteral("ToFirma"), signature, SegueKind::Modal);
    board.registerSegue(QStringLiteral("SignatureController"), QStringLiteral("toProfileSignature"), profile,
        SegueKind::RevealFront);
    // The destination is the sign-in stack that registerMenuScreens registers, so that must also
    // be on the board.
    board.registerSegue(QStringLiteral("LoggedInViewController"), QStringLiteral("ReturnLog"),
        QStringLiteral("LoginNavigation"), SegueKind::RevealFront);
}
