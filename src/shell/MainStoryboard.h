#pragma once

#include <functional>

namespace platform {
class Storyboard;
}

// The main storyboard: every screen of the application by identifier, the segues between them and
// the first screen, the side-menu container ("Reveal") with the home screen in a navigation stack
// in front ("HomeNavigation") and the menu in a navigation stack behind ("MenuNavigation").
void registerShellScreens(platform::Storyboard &storyboard);

// The features' screens and the segues into them: everything but the side menu and the home screen.
void registerFeatureScreens(platform::Storyboard &storyboard);

// The same board as the application launches it: the side menu and the home screen now, and the
// features' screens from `loadFeatures` the first time one of them is asked for, so that their code
// and the libraries only they use load when a person opens them.
void registerLaunchScreens(
    platform::Storyboard &storyboard, std::function<void(platform::Storyboard &)> loadFeatures);

// Loads the library of the features' screens that is installed beside the executable and registers
// its screens; logs why when it cannot.
void loadFeatureLibrary(platform::Storyboard &storyboard);
