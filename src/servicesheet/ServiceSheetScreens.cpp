#include "servicesheet/ServiceSheetScreens.h"

#include "platform/ui/Storyboard.h"

void registerServiceSheetScreens(platform::Storyboard &storyboard)
{
    Q_UNUSED(storyboard)
}
