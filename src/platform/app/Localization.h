#pragma once

namespace platform {

// The process speaks Spanish whatever the machine's language: numbers and dates in the Mexican
// Spanish locale, and Qt's own texts (the text fields' context menu, standard buttons) from Qt's
// Spanish translation.
class Localization
{
public:
    // Safe to call any number of times; the first call sets the locale and loads the translation.
    // False when Qt's Spanish translation is not installed (the texts then stay Qt's English).
    static bool install();
};

} // namespace platform
