#include "platform/app/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

DataFolderLock::DataFolderLock(const QString &dataDir)
    : dir_(QDir(dataDir).absolutePath())
{ }

DataFolderLock::~DataFolderLock()
{
    // Closing lets the lock go.
    if (fd_ >= 0)
        ::close(fd_);
}

DataFolderLock::State DataFolderLock::take()
{
    if (state_ == State::Held)
        return state_;
    // The folder as the path leads to it now: a link on the way (which the folder checks allowed)
    // leads every start to the same folder, and so to the same lock.
    const int fd = ::open(QFile::encodeName(dir_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open the data folder %1: %2")
                     .arg(QDir::toNativeSeparators(dir_), QString::fromLocal8Bit(std::strerror(errno)));
        return state_ = State::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            holder_ = holderOf(dir_);
            return state_ = State::HeldElsewhere;
        }
        error_ = QStringLiteral("cannot lock the data folder %1: %2")
                     .arg(QDir::toNativeSeparators(dir_), QString::fromLocal8Bit(std::strerror(error)));
        // A file system without locks (a network share without its lock service, or one that locks
        // only what is open for writing, which a folder never is) cannot keep two starts apart; it
        // does not stop this one.
        return state_ = (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == EBADF)
            ? State::Unsupported
            : State::Failed;
    }
    fd_ = fd;
    return state_ = State::Held;
}

qint64 DataFolderLock::holderOf(const QString &dataDir)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(dataDir).constData(), &info) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // One line per lock, "1: FLOCK  ADVISORY  WRITE 4242 fe:01:1234567 0 EOF": the process, then
    // the file as device (major and minor, in hexadecimal) and inode. A process waiting for a lock
    // has "->" before the kind, and one the kernel cannot name here (another namespace) is shown as
    // 0 or -1.
    const QByteArray exact = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(info.st_ino));
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino));
    QSet<qint64> sameInode;
    // Read whole: the kernel gives the file no size beforehand.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(3) != "WRITE")
            continue;
        const qint64 pid = fields.at(4).toLongLong();
        const QByteArray &file = fields.at(5);
        if (pid <= 0)
            continue;
        if (file == exact)
            return pid;
        if (file.endsWith(inode) && file.count(':') == 2)
            sameInode.insert(pid);
    }
    // Some file systems (volumes inside one, or stacked ones) show the folder there under another
    // device than stat() does: the one process holding a lock on that inode number is taken for it.
    return sameInode.size() == 1 ? *sameInode.cbegin() : 0;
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
        return QStringLiteral("No se pudo apartar la carpeta de datos %1 para esta ventana. Elige otra "
                              "carpeta de datos.")
            .arg(folder);
    default:
        return {};
    }
}

} // namespace platform
