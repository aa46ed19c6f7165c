/*
 * Keeps the map service's API key in one function-local static; an empty key is stored but
 * reported as false.
 */
#include "platform/cloud/MapServices.h"

namespace platform::cloud {

namespace {

QString &storedKey()
{
    static QString key;
    return key;
}

} // namespace

bool MapServices::provideApiKey(const QString &key)
{
    storedKey() = key;
    return !key.isEmpty();
}

QString MapServices::apiKey()
{
    return storedKey();
}

} // namespace platform::cloud
