#pragma once

namespace platform {
class Storyboard;
}

// The main storyboard: every screen of the application by identifier, the segues between them and
// the first screen, the side-menu container ("Reveal") with the home screen in a navigation stack
// in front ("HomeNavigation") and the menu in a navigation stack behind ("MenuNavigation").
void registerShellScreens(platform::Storyboard &storyboard);
