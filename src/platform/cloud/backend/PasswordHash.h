#pragma once

#include <QByteArray>
#include <QString>

namespace platform::cloud {

// Argon2id password hashes in libsodium's self-describing string form, so a hash made with one
// cost still verifies after the cost setting changes. Slow on purpose: call off the GUI thread.
class PasswordHash
{
public:
    struct Cost
    {
        int opsLimit = 3;
        int memLimitKiB = 65536;
    };

    // Values below the library's minimum are raised to it. Empty on failure (out of memory).
    static QByteArray make(const QString &password, Cost cost, QString *error = nullptr);
    static bool verify(const QByteArray &hash, const QString &password);
};

} // namespace platform::cloud
