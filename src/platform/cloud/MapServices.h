#pragma once

#include "platform/cloud/ServiceApiKey.h"

namespace platform::cloud {

// The map service's API key, kept until the map view asks for it.
class MapServices : public ServiceApiKey<MapServices>
{
};

} // namespace platform::cloud
