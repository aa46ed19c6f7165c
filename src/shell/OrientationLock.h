#pragma once

// The orientation contract of the screens: a screen locks when it is shown and releases when it
// goes. Both act on the AppDelegate's orientationLock; with any other delegate, locking still
// forces the device orientation and asks the interface to turn, and releasing does nothing.

// Stores mask in orientationLock, sets the device's "orientation" to orientation and asks the
// interface to follow. Portrait screens pass (2, 1); the signature screens (8, 3).
void lockScreenOrientation(unsigned mask, int orientation);

// Writes 30 (all four orientations) into orientationLock. The interface does not move until the
// device turns or the next screen locks.
void releaseScreenOrientation();
