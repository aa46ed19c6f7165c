#pragma once

#include <QString>

namespace platform::cloud {

// What the authentication service accepts as an address, and the form accounts are looked up by.
class EmailAddress
{
public:
    // One "@", a non-empty local part, a domain of dot-separated non-empty labels with at least one
    // dot, no spaces or control characters, at most 254 characters.
    static bool isValid(const QString &address);
    // Addresses that differ only in letter case belong to the same account.
    static QString key(const QString &address) { return address.toLower(); }
};

} // namespace platform::cloud
