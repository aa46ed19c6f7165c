#include "servicesheet/ServiceSheetScreens.h"

#include "platform/ui/Storyboard.h"
#include "servicesheet/map/LocationPicker.h"
#include "servicesheet/qr/QRLoadInfoViewController.h"

void registerServiceSheetScreens(platform::Storyboard &storyboard)
{
    using namespace servicesheetscreens;
    const auto id = [](const char *name) { return QString::fromLatin1(name); };
    const QString form = QStringLiteral("ScrollServiceViewController");
    storyboard.registerScreen(id(locationPicker), [] { return new LocationPicker; });
    storyboard.registerScreen(id(qrLoadInfo), [] { return new QRLoadInfoViewController; });
    storyboard.registerSegue(form, id(toTheMap), id(locationPicker), platform::SegueKind::Modal);
    storyboard.registerSegue(form, id(scQRData), id(qrLoadInfo), platform::SegueKind::Modal);
}
