#pragma once

#include <QString>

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
// and the libraries only they use load when a person opens them. When `loadFeatures` answers that
// it could not, every step that needs one of those screens tells the technician that the
// installation is incomplete and what to do.
void registerLaunchScreens(
    platform::Storyboard &storyboard, std::function<bool(platform::Storyboard &)> loadFeatures);

// Loads the library of the features' screens that is installed beside the executable and registers
// its screens; false, with the reason logged, when it cannot (missing, unreadable, not a library,
// not the executable's).
bool loadFeatureLibrary(platform::Storyboard &storyboard);
// The same from another folder.
bool loadFeatureLibraryIn(const QString &folder, platform::Storyboard &storyboard);
