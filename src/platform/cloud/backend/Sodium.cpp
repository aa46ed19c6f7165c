/*
 * Initialises libsodium once per process; the static local caches the first result.
 */
#include "platform/cloud/backend/Sodium.h"

#include <sodium.h>

namespace platform::cloud {

bool Sodium::ensureInitialised()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace platform::cloud
