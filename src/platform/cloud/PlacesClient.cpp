/*
 * Keeps the places service's API key in one function-local static; an empty key is stored but
 * reported as false.
 */
#include "platform/cloud/PlacesClient.h"

namespace platform::cloud {

namespace {

QString &storedKey()
{
    static QString key;
    return key;
}

} // namespace

bool PlacesClient::provideApiKey(const QString &key)
{
    storedKey() = key;
    return !key.isEmpty();
}

QString PlacesClient::apiKey()
{
    return storedKey();
}

} // namespace platform::cloud
