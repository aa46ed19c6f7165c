#include "account/AccountScreens.h"

#include "account/LoggedInViewController.h"
#include "account/PerfilViewController.h"
#include "account/RegistrarViewController.h"
#include "account/SignatureController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

using platform::SegueKind;

void registerAccountScreens(platform::Storyboard &storyboard)
{
    using namespace accountscreens;
    // The storyboard outlives every screen it makes, so the factories may refer to it.
    platform::Storyboard *board = &storyboard;
    const QString profileId = QLatin1String(profile);
    const QString signatureId = QLatin1String(signature);
    const QString loginId = QLatin1String(loginNavigation);

    board->registerScreen(profileId, [] { return new LoggedInViewController; });
    board->registerScreen(signatureId, [] { return new SignatureController; });
    board->registerScreen(QLatin1String(signIn), [] { return new PerfilViewController; });
    board->registerScreen(QLatin1String(registration), [] { return new RegistrarViewController; });
    // Sign-in sits in a navigation stack so that registration is pushed over it and goes back.
    board->registerScreen(loginId, [board] {
        return new platform::NavigationController(board->instantiateViewController(QLatin1String(signIn)));
    });

    const QString side = QStringLiteral("SideViewController");
    const QString perfil = QStringLiteral("PerfilViewController");
    const QString registrar = QStringLiteral("RegistrarViewController");
    const QString loggedInScreen = QStringLiteral("LoggedInViewController");
    board->registerSegue(side, QLatin1String(loggedIn), profileId, SegueKind::RevealFront);
    board->registerSegue(side, QLatin1String(login), loginId, SegueKind::RevealFront);
    board->registerSegue(perfil, QLatin1String(loggedInReveal), profileId, SegueKind::RevealFront);
    board->registerSegue(perfil, QLatin1String(toRegistration), QLatin1String(registration), SegueKind::Push);
    board->registerSegue(registrar, QLatin1String(revealProfile), profileId, SegueKind::RevealFront);
    // The pad turns the phone to landscape: it covers the screen that opened it and goes back to
    // it by closing.
    board->registerSegue(registrar, QLatin1String(segueToFirma), signatureId, SegueKind::Modal);
    board->registerSegue(loggedInScreen, QLatin1String(toFirma), signatureId, SegueKind::Modal);
    board->registerSegue(QStringLiteral("SignatureController"), QLatin1String(toProfileSignature), profileId,
        SegueKind::RevealFront);
    board->registerSegue(loggedInScreen, QLatin1String(returnLog), loginId, SegueKind::RevealFront);
}
