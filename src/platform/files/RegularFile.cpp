#include "platform/files/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFile RegularFile::read(const QString &path, qint64 maxBytes)
{
    RegularFile out;
    auto fail = [&out](Status status, const QString &why) {
        out.status = status;
        out.error = why;
        return out;
    };
    // Built into the program: nothing can stand in its place.
    if (path.startsWith(QLatin1String(":/"))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return fail(Status::Missing, resource.errorString());
        out.data = resource.read(maxBytes + 1);
        if (out.data.size() > maxBytes)
            return fail(Status::Refused, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        out.status = Status::Read;
        return out;
    }
    // The last name is not followed when it is a link (ELOOP), and a FIFO opens without waiting
    // for a writer, so that the checks below see what is there before anything is read.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT)
            return fail(Status::Missing, QStringLiteral("no such file"));
        if (code == ELOOP)
            return fail(Status::Refused, QStringLiteral("a link, not a regular file"));
        // What a socket answers.
        if (code == ENXIO)
            return fail(Status::Refused, QStringLiteral("not a regular file"));
        return fail(Status::Failed, QString::fromLocal8Bit(std::strerror(code)));
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return fail(Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(Status::Refused, QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return fail(Status::Refused,
            QStringLiteral("%1 bytes, more than the %2 it may hold").arg(info.st_size).arg(maxBytes));
    // One byte more than allowed is asked for, so that a file that grew since fstat shows it.
    QByteArray data(qsizetype(std::min<qint64>(info.st_size, maxBytes) + 1), Qt::Uninitialized);
    qint64 got = 0;
    while (got <= maxBytes) {
        if (got == data.size())
            data.resize(qsizetype(std::min<qint64>(2 * got, maxBytes + 1)));
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(Status::Failed, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return fail(Status::Refused, QStringLiteral("more than the %1 bytes it may hold").arg(maxBytes));
    data.resize(qsizetype(got));
    out.data = std::move(data);
    out.status = Status::Read;
    return out;
}

} // namespace platform
