#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File writes and deletions go through here so that tests (which run as root, where permissions
// cannot make them fail) can make them fail.
class FileOps
{
public:
    enum class Op { Write, Remove, Copy, Any };

    // Atomic: the old file stays whole until the new contents are complete.
    static bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr);
    // As writeFile(), for a file the application keeps for itself (the session, the user defaults):
    // the new file is owner-only whatever the old one's mode, and it replaces whatever stands under
    // the name, a link included, instead of writing into the link's target.
    static bool writePrivateFile(const QString &path, const QByteArray &data, QString *error = nullptr);
    static bool removeFile(const QString &path, QString *error = nullptr);
    // Replaces `to` with a copy of `from`, atomically.
    static bool copyFile(const QString &from, const QString &to, QString *error = nullptr);
    // Moves `from` over `to` (replacing it).
    static bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);

    // Test seam: the next `count` operations of kind `op` fail with an error.
    static void failNext(Op op, int count = 1);
    static void resetFailures();
};

} // namespace platform
