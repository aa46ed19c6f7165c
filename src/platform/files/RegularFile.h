#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A file the application keeps and reads back (the session, the user defaults, the configuration),
// read only when it is what it claims to be: a regular file no larger than what it holds can take.
// Whatever else stands under its name is refused unread: a FIFO would hold the reader until someone
// writes into it, a link to a device would feed it without end, and a link to another file would
// pass that file off as ours.
//
// Below the application and the backend alike: the backend reads its configuration by the same rule.
struct RegularFile
{
    enum class Status {
        Read,
        Missing,
        Refused, // not a regular file, a link, or larger than allowed: what a damaged file gets
        Failed // could not be read (permissions, input/output)
    };
    Status status = Status::Missing;
    QByteArray data;
    QString error; // why, when not Read

    bool ok() const { return status == Status::Read; }

    static RegularFile read(const QString &path, qint64 maxBytes);
};

} // namespace platform
