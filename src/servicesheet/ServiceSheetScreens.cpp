#include "servicesheet/ServiceSheetScreens.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "servicesheet/form/ScrollServiceViewController.h"
#include "servicesheet/home/ServicioViewController.h"
#include "servicesheet/map/LocationPicker.h"
#include "servicesheet/preview/FirmaClienteController.h"
#include "servicesheet/preview/WebViewController.h"
#include "servicesheet/qr/QRLoadInfoViewController.h"

using platform::SegueKind;

void registerServiceSheetScreens(platform::Storyboard &storyboard)
{
    using namespace servicesheetscreens;
    // The side menu puts the services home in front inside a navigation stack, so that the form
    // and the screens it opens are pushed over it and come back to it.
    storyboard.registerScreen(QLatin1String(servicio),
        [] { return new platform::NavigationController(new ServicioViewController); });
    storyboard.registerScreen(QLatin1String(scrollService), [] { return new ScrollServiceViewController; });
    storyboard.registerSegue(QStringLiteral("ServicioViewController"), QLatin1String(newService),
        QLatin1String(scrollService), SegueKind::Push);
    storyboard.registerScreen(QLatin1String(webView), [] { return new WebViewController; });
    storyboard.registerScreen(QLatin1String(firmaCliente), [] { return new FirmaClienteController; });
    // The preview covers the form and closes back to it; the client's pad covers the preview,
    // which fills and prints the sheet anew when it is shown again.
    storyboard.registerSegue(QStringLiteral("ScrollServiceViewController"), QLatin1String(toPdf),
        QLatin1String(webView), SegueKind::Modal);
    storyboard.registerSegue(QStringLiteral("WebViewController"), QLatin1String(toFirmaCliente),
        QLatin1String(firmaCliente), SegueKind::Modal);
    // The map picker and the QR scan-to-fill cover the form and hand their values over through
    // the sheet in progress.
    storyboard.registerScreen(QLatin1String(locationPicker), [] { return new LocationPicker; });
    storyboard.registerScreen(QLatin1String(qrLoadInfo), [] { return new QRLoadInfoViewController; });
    storyboard.registerSegue(QStringLiteral("ScrollServiceViewController"), QLatin1String(toTheMap),
        QLatin1String(locationPicker), SegueKind::Modal);
    storyboard.registerSegue(QStringLiteral("ScrollServiceViewController"), QLatin1String(scQRData),
        QLatin1String(qrLoadInfo), SegueKind::Modal);
}
