#pragma once

#include <QString>

namespace platform::cloud {

// The map service's API key, handed over once at launch. Kept until the map view asks for it.
class MapServices
{
public:
    static bool provideApiKey(const QString &key);
    static QString apiKey();
};

} // namespace platform::cloud
