#pragma once

namespace platform::cloud {

// libsodium must be initialised once per process before its random source or hashing is used.
class Sodium
{
public:
    // Safe to call from any thread, any number of times. False when the library cannot start.
    static bool ensureInitialised();
};

} // namespace platform::cloud
