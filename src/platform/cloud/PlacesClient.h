#pragma once

#include <QString>

namespace platform::cloud {

// The places (address search) service's API key, handed over once at launch.
class PlacesClient
{
public:
    static bool provideApiKey(const QString &key);
    static QString apiKey();
};

} // namespace platform::cloud
