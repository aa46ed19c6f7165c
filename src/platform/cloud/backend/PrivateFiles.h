#pragma once

#include <QString>

namespace platform::cloud {

// A technician's and the clients' data are no business of the machine's other users: what the
// application and cloudctl create in the data directory and the hosted folder is the owner's alone.
// A folder someone else made (a shared one among them) keeps its mode: they only add private files
// and folders to it, and refuse it when other users could write in it, since those could then
// replace or plant the files that hold the accounts and the records.
class PrivateFiles
{
public:
    // From now on this process creates folders owner-only (0700) and files owner-only (0600),
    // whatever umask it was started with.
    static void restrictProcess();

    // Why `dir` must not hold private files (other users can write in it), naming it; empty when it
    // may, or when it does not exist.
    static QString unsafeFolder(const QString &dir);

    // Creates `dir` owner-only when it is missing (its missing parents as the umask says), then
    // answers as unsafeFolder(). Empty when the folder is ready.
    static QString prepareFolder(const QString &dir);
};

} // namespace platform::cloud
