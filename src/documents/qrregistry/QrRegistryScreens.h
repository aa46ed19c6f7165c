#pragma once

namespace platform {
class Storyboard;
}

// The QR registry's screens (scanner, service list, label registration) and the segues into them.
void registerQrRegistryScreens(platform::Storyboard &board);
