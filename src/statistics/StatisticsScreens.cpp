#include "statistics/StatisticsScreens.h"

#include "platform/ui/Storyboard.h"
#include "statistics/pager/MainStatistics.h"
#include "statistics/pages/EmpresaStatisticsViewController.h"
#include "statistics/pages/MonthViewController.h"
#include "statistics/pages/yearViewController.h"

void registerStatisticsScreens(platform::Storyboard &storyboard)
{
    using namespace statisticsscreens;
    // The side menu registers the segue "Statistic" that puts the pager in front.
    storyboard.registerScreen(QLatin1String(statistic), [] { return new MainStatistics; });
    storyboard.registerScreen(QLatin1String(statMonth), [] { return new MonthViewController; });
    storyboard.registerScreen(QLatin1String(statYear), [] { return new yearViewController; });
    storyboard.registerScreen(
        QLatin1String(statEnterprice), [] { return new EmpresaStatisticsViewController; });
}
