/*
 * Registers each documents screen under its identifier with a factory that builds a fresh
 * controller on every call, then adds the three modal segues out of the services home and the
 * pending list. Last, it hands the same storyboard to the QR registry's own registration, so those
 * screens and segues join the same table.
 */
#include "documents/DocumentScreens.h"

#include "documents/history/FileSearchViewController.h"
#include "documents/history/Historial2Controller.h"
#include "documents/history/SlideSearchViewController.h"
#include "documents/pending/PendientesViewController.h"
#include "documents/qrregistry/QrRegistryScreens.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/ui/Storyboard.h"

using platform::SegueKind;

namespace {

// Source identifier for the two segues out of the services home; this function registers no screen
// under it.
const QString servicesHome = QStringLiteral("ServicioViewController");

} // namespace

void registerDocumentScreens(platform::Storyboard &storyboard)
{
    using namespace documentscreens;
    storyboard.registerScreen(QLatin1String(historial), [] { return new Historial2Controller; });
    storyboard.registerScreen(QLatin1String(enterpriseSearch), [] { return new SlideSearchViewController; });
    storyboard.registerScreen(QLatin1String(serviceSearch), [] { return new FileSearchViewController; });
    // The search page and the standalone viewer share one controller type, but each identifier
    // builds its own separate instance.
    storyboard.registerScreen(QLatin1String(visorSearch), [] { return new HistorialViewerViewController; });
    storyboard.registerScreen(
        QLatin1String(historialViewer), [] { return new HistorialViewerViewController; });
    storyboard.registerScreen(QLatin1String(pendientes), [] { return new PendientesViewController; });

    // The history and the pending list are presented over the services home and close themselves;
    // the viewer over the pending list likewise.
    storyboard.registerSegue(
        servicesHome, QLatin1String(toHistorial), QLatin1String(historial), SegueKind::Modal);
    storyboard.registerSegue(
        servicesHome, QLatin1String(toPendientes), QLatin1String(pendientes), SegueKind::Modal);
    storyboard.registerSegue(QStringLiteral("PendientesViewController"), QLatin1String(envPend),
        QLatin1String(historialViewer), SegueKind::Modal);
    registerQrRegistryScreens(storyboard);
}
