/*
 * Storyboard entry point for the statistics area; it leaves the storyboard untouched.
 */
#include "statistics/StatisticsScreens.h"

#include "platform/ui/Storyboard.h"

void registerStatisticsScreens(platform::Storyboard &storyboard)
{
    Q_UNUSED(storyboard)
}
