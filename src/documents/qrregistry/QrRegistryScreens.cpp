/*
 * Registers the QR registry's three screens with the storyboard and the modal segues that reach
 * them: into the scanner, from the scanner to the service list, and from the list to the document
 * viewer. Each factory lambda builds a new controller every time the storyboard asks for that
 * screen.
 */
#include "documents/qrregistry/QrRegistryScreens.h"

#include "documents/DocumentScreens.h"
#include "documents/qrregistry/QrRegisterViewController.h"
#include "documents/qrregistry/QrViewTableController.h"
#include "documents/qrregistry/ScannerViewController.h"
#include "platform/ui/Storyboard.h"

void registerQrRegistryScreens(platform::Storyboard &board)
{
    using namespace documentscreens;
    // The screen and segue identifiers are Latin-1 constants, and registerScreen and registerSegue
    // take QString, so every identifier passes through this converter.
    const auto id = [](const char *name) { return QString::fromLatin1(name); };
    board.registerScreen(id(qrScanner), [] { return new ScannerViewController; });
    board.registerScreen(id(qrTable), [] { return new QrViewTableController; });
    board.registerScreen(id(qrRegister), [] { return new QrRegisterViewController; });
    // The scanner is entered from the screen registered as "ServicioViewController" through the
    // toQrCam segue.
    board.registerSegue(
        QStringLiteral("ServicioViewController"), id(toQrCam), id(qrScanner), platform::SegueKind::Modal);
    board.registerSegue(
        QStringLiteral("ScannerViewController"), id(toTableView), id(qrTable), platform::SegueKind::Modal);
    // The QR service list opens a stored sheet in the document viewer, over itself.
    board.registerSegue(QStringLiteral("QrViewTableController"), id(qrTableToPDF), id(historialViewer),
        platform::SegueKind::Modal);
}
