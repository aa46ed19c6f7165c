#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File writes and deletions go through here so that tests (which run as root, where permissions
// cannot make them fail) can make them fail. Each is done by FileWriter: whole and synced to the
// disk, folder included, before it answers; a link under the name is replaced or removed, never
// followed.
class FileOps
{
public:
    enum class Op { Write, Remove, Copy, Any };

    // Replaces the file with `data`; the old file stays whole until the new contents are complete.
    // A file it replaces keeps its mode.
    static bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr);
    // As writeFile(), for a file the application keeps for itself (the session, the user defaults):
    // the new file is owner-only whatever the old one's mode.
    static bool writePrivateFile(const QString &path, const QByteArray &data, QString *error = nullptr);
    static bool removeFile(const QString &path, QString *error = nullptr);
    // Replaces `to` with a copy of `from`, as writeFile() does.
    static bool copyFile(const QString &from, const QString &to, QString *error = nullptr);
    // Moves `from` over `to` (replacing it).
    static bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);

    // Test seam: the next `count` operations of kind `op` fail with an error.
    static void failNext(Op op, int count = 1);
    static void resetFailures();
};

} // namespace platform
