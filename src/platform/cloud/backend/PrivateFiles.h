#pragma once

#include <QString>
#include <QStringList>

namespace platform::cloud {

// A technician's and the clients' data are no business of the machine's other users: what the
// application and cloudctl create in the data directory and the hosted folder is the owner's alone.
// A folder someone else made (a shared one among them) keeps its mode: they only add private files
// and folders to it, and refuse it when other users could write in it, since those could then
// replace or plant the files that hold the accounts and the records.
//
// The same holds for the way to a folder: every folder passed on the way from / (links followed)
// must be the running user's or the administrator's, and none may let other users write in it
// unless it is sticky (as /tmp is), for whoever can write in a folder can rename what it holds and
// put a folder of their own in its place. A link on the way must be the user's or the
// administrator's as well, and what it leads to must be a folder.
class PrivateFiles
{
public:
    // From now on this process creates folders owner-only (0700) and files owner-only (0600),
    // whatever umask it was started with.
    static void restrictProcess();

    // Why `dir` must not hold private files, naming it and the folder or link at fault; empty when
    // it may, or when it does not exist yet and the folders above it may hold it.
    static QString unsafeFolder(const QString &dir);

    // unsafeFolder() of `dir`, then of each folder `inside` it (names relative to it) that exists.
    static QString unsafeFolders(const QString &dir, const QStringList &inside);

    // Creates `dir` owner-only when it is missing (its missing parents under the process umask),
    // once unsafeFolder() found nothing against it, then answers as unsafeFolder(). Empty when the
    // folder is ready.
    static QString prepareFolder(const QString &dir);
};

} // namespace platform::cloud
