#pragma once

namespace platform {
class Storyboard;
}

// The statistics area: the pager the side menu puts in front and its three pages.
void registerStatisticsScreens(platform::Storyboard &storyboard);

namespace statisticsscreens {
// Screens
inline constexpr char statistic[] = "Statistic";
inline constexpr char statMonth[] = "StatMonth";
inline constexpr char statYear[] = "StatYear";
inline constexpr char statEnterprice[] = "StatEnterprice";
} // namespace statisticsscreens
