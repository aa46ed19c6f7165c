#pragma once

#include <QString>

namespace platform::cloud {

// A technician's and the clients' data are no business of the machine's other users: the data
// directory, the hosted folder and everything in them are the owner's alone.
class PrivateFiles
{
public:
    // From now on this process creates folders owner-only (0700) and files owner-only (0600),
    // whatever umask it was started with.
    static void restrictProcess();

    // Makes `dir` owner-only: created so when missing, narrowed when group or others had any access
    // (then *narrowedFrom holds the old mode, as octal text). False when the directory could not be
    // created or changed.
    static bool secureDirectory(const QString &dir, QString *narrowedFrom = nullptr);
};

} // namespace platform::cloud
