#pragma once

#include <QString>

namespace platform::cloud {

// An error from the hosted services. The codes of authentication are the ones the screens tell
// apart; the others are ours.
struct CloudError
{
    enum Code : int {
        None = 0,
        // authentication
        EmailAlreadyInUse = 17007,
        InvalidEmail = 17008,
        WrongPassword = 17009,
        UserNotFound = 17011,
        CredentialAlreadyInUse = 17012,
        NetworkError = 17020,
        WeakPassword = 17026,
        // database and file store
        InvalidPath = 1,
        PermissionDenied = 2,
        NotFound = 3,
        WriteFailed = 4,
        Unavailable = 5,
        Cancelled = 6,
        // What is stored there already is another's: a different file at a path uploaded to only
        // where it is free, a service entry of another technician. Trying again changes nothing.
        Conflict = 7,
    };

    int code = None;
    QString message;

    bool isError() const { return code != None; }
    explicit operator bool() const { return isError(); }
    static CloudError none() { return {}; }
    static CloudError make(int c, const QString &m) { return CloudError { c, m }; }
};

} // namespace platform::cloud
