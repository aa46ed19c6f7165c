#include "platform/app/DataFolderLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The process the holder's file names; 0 when it names none.
qint64 noteIn(int fd)
{
    char buffer[32] = {};
    const ssize_t read = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (read <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(buffer, int(read)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace

DataFolderLock::DataFolderLock(const QString &dataDir)
    : dir_(QDir(dataDir).absolutePath())
    , path_(dir_ + QLatin1Char('/') + fileName())
{ }

DataFolderLock::~DataFolderLock()
{
    // Closing lets the lock go; the file stays for the next start.
    if (fd_ >= 0)
        ::close(fd_);
}

DataFolderLock::State DataFolderLock::take()
{
    if (state_ == State::Held)
        return state_;
    const QByteArray path = QFile::encodeName(path_);
    // No link is followed, and a FIFO or a device in the file's place cannot hold the open up: only
    // a regular file of this user is ever locked or written.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.constData(), flags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) // another start made it a moment ago
        fd = ::open(path.constData(), flags);
    if (fd < 0) {
        error_
            = QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path_), systemError(errno));
        return state_ = State::Failed;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        error_ = QStringLiteral("%1 is not a regular file of this user").arg(QDir::toNativeSeparators(path_));
        return state_ = State::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            holder_ = noteIn(fd);
            ::close(fd);
            return state_ = State::HeldElsewhere;
        }
        ::close(fd);
        error_
            = QStringLiteral("cannot lock %1: %2").arg(QDir::toNativeSeparators(path_), systemError(error));
        // A file system without locks (a network share without its lock service) cannot keep two
        // starts apart; it does not stop this one.
        return state_ = (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) ? State::Unsupported
                                                                                    : State::Failed;
    }
    // Ours. The note only serves the message of a second start; the lock holds without it.
    const QByteArray note = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, note.constData(), size_t(note.size()), 0) != note.size())
        error_ = QStringLiteral("the holder's note not written: %1").arg(systemError(errno));
    fd_ = fd;
    return state_ = State::Held;
}

QString DataFolderLock::refusalTitle() const
{
    switch (state_) {
    case State::HeldElsewhere:
        return QStringLiteral("NuvApp ya está abierta");
    case State::Failed:
        return QStringLiteral("No se puede abrir NuvApp");
    default:
        return {};
    }
}

QString DataFolderLock::refusalMessage() const
{
    const QString folder = QDir::toNativeSeparators(dir_);
    switch (state_) {
    case State::HeldElsewhere:
        return (holder_ > 0
                       ? QStringLiteral("Otra ventana de NuvApp (proceso %1) ya usa la carpeta de datos %2.")
                             .arg(holder_)
                             .arg(folder)
                       : QStringLiteral("Otra ventana de NuvApp ya usa la carpeta de datos %1.").arg(folder))
            + QStringLiteral(" Sigue en esa ventana o ciérrala antes de abrir otra: dos ventanas con los "
                             "mismos datos borrarían las hojas que guarda cada una.");
    case State::Failed:
        return QStringLiteral("No se pudo apartar la carpeta de datos %1 para esta ventana: %2 no es un "
                              "archivo que NuvApp pueda usar. Bórralo o elige otra carpeta de datos.")
            .arg(folder, QDir::toNativeSeparators(path_));
    default:
        return {};
    }
}

} // namespace platform
