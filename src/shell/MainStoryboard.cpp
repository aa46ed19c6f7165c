#include "shell/MainStoryboard.h"

#include "account/AccountScreens.h"
#include "documents/DocumentScreens.h"
#include "platform/ui/Storyboard.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "shell/menu/MenuScreens.h"
#include "statistics/StatisticsScreens.h"

void registerFeatureScreens(platform::Storyboard &storyboard)
{
    // Each feature registers its own screens and the segues that lead into them.
    registerAccountScreens(storyboard);
    registerServiceSheetScreens(storyboard);
    registerDocumentScreens(storyboard);
    registerStatisticsScreens(storyboard);
}

void registerShellScreens(platform::Storyboard &storyboard)
{
    registerFeatureScreens(storyboard);
    registerMenuScreens(storyboard);
    // Last: the menu stands a placeholder in only for an area no feature has registered.
    registerMenuPlaceholders(storyboard);
    storyboard.setInitialScreen(QLatin1String(menuscreens::reveal));
}
