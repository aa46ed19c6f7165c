#pragma once

#include <QString>

namespace platform::cloud {

// An API key that a service is handed once at launch and keeps until it is asked for it. Each
// service names its own holder, so the two services never share one by accident.
template<typename Service> class ServiceApiKey
{
public:
    static bool provideApiKey(const QString &key)
    {
        stored() = key;
        return !key.isEmpty();
    }
    static QString apiKey() { return stored(); }

private:
    static QString &stored()
    {
        static QString key;
        return key;
    }
};

} // namespace platform::cloud
