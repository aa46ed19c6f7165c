#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The one way a kept file is written, by the application and the backend alike. The new contents go
// to a new file beside the old one, which is synced to the disk and renamed over the name; then the
// folder is synced. After a power cut the name holds either the old file or the whole new one, and
// a write that was answered as done is not undone. Whatever stood under the name, a link of either
// kind included, is replaced, never written through.
//
// A write cut short by a kill leaves its new file behind as "<name>.XXXXXX" (six letters: the form
// of the temporary files of earlier versions too; the name shortened where that would not fit);
// removeLeftovers() takes those away.
class FileWriter
{
public:
    enum class Access {
        // A file that replaces a regular file keeps that file's mode; a new one gets the process's
        // default.
        Kept,
        // Owner-only (0600), whatever stood there: the application's own files.
        OwnerOnly,
    };

    FileWriter(const QString &path, Access access);
    // A file that was not committed is removed.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // Makes the new file, and the folders missing on the way to it.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Syncs the new file, renames it over the name and syncs the folder.
    bool commit();
    // Why the last step failed.
    QString errorString() const { return error_; }

    // The whole file at once.
    static bool replace(const QString &path, const QByteArray &data, Access access, QString *error = nullptr);
    // Renames `from` over `to`, then syncs the folders of both.
    static bool rename(const QString &from, const QString &to, QString *error = nullptr);
    // Removes the name (a link itself, never its target), then syncs its folder: a removal is not
    // undone either.
    static bool remove(const QString &path, QString *error = nullptr);
    // Removes what writes of `path` cut short have left: regular files of this user named
    // "<name>.XXXXXX" beside it. Only for a file no other process writes at the same time. Answers
    // how many were removed.
    static int removeLeftovers(const QString &path);

    // Test seam: called with each folder once it has been synced.
    using SyncObserver = void (*)(const QString &folder);
    static void observeFolderSyncs(SyncObserver observer);

private:
    QString path_;
    QString temp_;
    Access access_;
    int fd_ = -1;
    QString error_;
};

} // namespace platform
