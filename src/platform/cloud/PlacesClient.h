#pragma once

#include "platform/cloud/ServiceApiKey.h"

namespace platform::cloud {

// The places (address search) service's API key.
class PlacesClient : public ServiceApiKey<PlacesClient>
{
};

} // namespace platform::cloud
