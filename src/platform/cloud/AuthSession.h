#pragma once

#include <QString>

#include <optional>

namespace platform::cloud {

// The session kept in the data directory (auth-session.json, owner-only), so a restart finds the
// same user: the account's identifier and the session secret the sign-in was given. Never the
// password or its hash. The file only says which session to ask the account store about; nothing
// in it is believed on its own.
class AuthSession
{
public:
    struct Stored
    {
        QString uid;
        QString secret; // empty in a file written before sessions had secrets
    };

    // An identifier and a secret take a few hundred bytes at most.
    static constexpr qint64 maxFileBytes = 16 * 1024;

    static QString filePath(const QString &dataDir);

    // Absent file: signed out. An unreadable or damaged file also counts as signed out, with a
    // line in the log; it is left in place until the next sign-in replaces it. So is anything but
    // a regular file of at most maxFileBytes (a link, a FIFO), which is never read. Removes what
    // saves cut short left beside the file first.
    static std::optional<Stored> load(const QString &dataDir);
    static bool save(const QString &dataDir, const Stored &session, QString *error = nullptr);
    // A file that is already gone is no error.
    static bool clear(const QString &dataDir, QString *error = nullptr);
};

} // namespace platform::cloud
