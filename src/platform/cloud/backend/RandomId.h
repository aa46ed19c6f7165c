#pragma once

#include <QString>

namespace platform::cloud {

// Unguessable identifiers from the system's secure random source.
class RandomId
{
public:
    // length characters drawn uniformly from A-Z, a-z and 0-9.
    static QString alphanumeric(int length);
    // A user identifier: 28 letters and digits.
    static QString userId() { return alphanumeric(28); }
    // bytes random bytes as lower-case hexadecimal.
    static QString hex(int bytes);
};

} // namespace platform::cloud
