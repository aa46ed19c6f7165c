#pragma once

class QAbstractButton;

namespace platform {
class ViewController;
}

// The side-menu hookup of a screen shown in front of the side-menu container: the screen's
// menuButton (found by its object name when not given) toggles the menu, the revealed menu is 275
// points wide and the container's pan gesture works on the screen's view. Safe to repeat: the
// button keeps one toggle and the view one gesture. Without a container it does nothing; without
// a menu button, the width and the gesture are still set.
void attachSideMenu(platform::ViewController *screen);
void attachSideMenu(platform::ViewController *screen, QAbstractButton *menuButton);
