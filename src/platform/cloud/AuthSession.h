#pragma once

#include "platform/cloud/User.h"

#include <QString>

#include <optional>

namespace platform::cloud {

// The signed-in user kept in the data directory (auth-session.json, owner-only), so a restart
// finds the same user. It holds who is signed in, never the password or its hash.
class AuthSession
{
public:
    static QString filePath(const QString &dataDir);

    // Absent file: signed out. An unreadable or damaged file also counts as signed out, with a
    // line in the log; it is left in place until the next sign-in replaces it.
    static std::optional<User> load(const QString &dataDir);
    static bool save(const QString &dataDir, const User &user, QString *error = nullptr);
    // A file that is already gone is no error.
    static bool clear(const QString &dataDir, QString *error = nullptr);
};

} // namespace platform::cloud
