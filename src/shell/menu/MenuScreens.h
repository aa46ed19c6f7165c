#pragma once

namespace platform {
class Storyboard;
}

// The side menu and the home screen, and the menu's segues to the service and statistics areas,
// which put their destination in front.
void registerMenuScreens(platform::Storyboard &storyboard);
// A plain placeholder for each area of the menu whose screen no feature has registered, so the
// menu is whole at every stage of the application. Call it after the features have registered.
void registerMenuPlaceholders(platform::Storyboard &storyboard);

namespace menuscreens {
// Screens
inline constexpr char home[] = "Home";
inline constexpr char menu[] = "Menu";
inline constexpr char homeNavigation[] = "HomeNavigation";
inline constexpr char menuNavigation[] = "MenuNavigation";
inline constexpr char reveal[] = "Reveal";
// Areas the menu leads to: the screen identifier and the menu's segue have the same name.
inline constexpr char servicio[] = "Servicio";
inline constexpr char statistic[] = "Statistic";
} // namespace menuscreens
