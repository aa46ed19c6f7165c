/*
 * Maps the session check to go or stop. Live and offline sessions go ahead, and a signed-out
 * device goes ahead unless signedInOnly. Ended or unconfirmed sessions are logged, answered with
 * an alert and refused.
 */
#include "common/ConfirmLiveSession.h"

#include "common/ShowAlert.h"
#include "platform/app/Log.h"
#include "technician/TechnicianSession.h"

using platform::cloud::Auth;

bool confirmLiveSession(QWidget *screen, bool signedInOnly)
{
    switch (TechnicianSession::confirmLive()) {
    case Auth::SessionCheck::Live:
    case Auth::SessionCheck::Offline:
        return true;
    case Auth::SessionCheck::SignedOut:
        if (!signedInOnly)
            return true;
        // With signedInOnly, a signed-out device gets the ended-session alert.
        [[fallthrough]];
    case Auth::SessionCheck::Ended:
        qCInfo(lcShell) << "write refused: the session has ended";
        showAlert(screen, QStringLiteral("Tu sesión terminó"),
            QStringLiteral("Vuelve a iniciar sesión para continuar."), QStringLiteral("problem"),
            { closingAction(QStringLiteral("Entendido")) });
        return false;
    case Auth::SessionCheck::Unconfirmed:
        qCInfo(lcShell) << "write refused: the session could not be checked";
        showAlert(screen, QStringLiteral("No se pudo comprobar tu sesión"),
            QStringLiteral("Intenta de nuevo en un momento."), QStringLiteral("problem"),
            { closingAction(QStringLiteral("Entendido")) });
        return false;
    }
    // A value outside the listed cases is refused.
    return false;
}
