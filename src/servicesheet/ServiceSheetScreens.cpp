#include "servicesheet/ServiceSheetScreens.h"

#include "platform/ui/Storyboard.h"
#include "servicesheet/preview/FirmaClienteController.h"
#include "servicesheet/preview/WebViewController.h"

using platform::SegueKind;

void registerServiceSheetScreens(platform::Storyboard &storyboard)
{
    using namespace servicesheetscreens;
    storyboard.registerScreen(QLatin1String(webView), [] { return new WebViewController; });
    storyboard.registerScreen(QLatin1String(firmaCliente), [] { return new FirmaClienteController; });
    // The preview covers the form and closes back to it; the client's pad covers the preview,
    // which fills and prints the sheet anew when it is shown again.
    storyboard.registerSegue(QStringLiteral("ScrollServiceViewController"), QLatin1String(toPdf),
        QLatin1String(webView), SegueKind::Modal);
    storyboard.registerSegue(QStringLiteral("WebViewController"), QLatin1String(toFirmaCliente),
        QLatin1String(firmaCliente), SegueKind::Modal);
}
