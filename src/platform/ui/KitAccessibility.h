#pragma once

namespace platform {

// Gives the widget kit's custom-painted widgets that have no Qt counterpart (the signature pad, the
// progress ring) an accessible role; their name and description come from the widgets themselves.
// Buttons that hold a state (check boxes, switches, a menu's tabs) answer a screen reader's toggle
// or press as a tap, so that it does everything the tap does and not only flip the state.
class KitAccessibility
{
public:
    // Safe to call any number of times; the first call registers the factory.
    static void install();
};

} // namespace platform
