#include "platform/cloud/backend/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::cloud {
namespace {

// As many as the kernel follows before it gives up on a path.
constexpr int maxLinks = 40;

bool othersCanWrite(const struct stat &info)
{
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString modeText(const struct stat &info)
{
    return QString::number(info.st_mode & 07777, 8);
}

QString linkTarget(const QString &link)
{
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
    return n > 0 && n < target.size() ? QFile::decodeName(target.left(n)) : QString();
}

// Why `dir` cannot be trusted, without the "refusing DIR: " that names it; empty when it can, or when
// it does not exist yet and everything on the way to it can be trusted. Walks the path one name at a
// time from /, as the kernel resolves it, so that every folder passed and every link followed is
// looked at, not only those of the path as written or of its resolved form.
QString reasonAgainst(const QString &dir)
{
    const uid_t me = ::geteuid();
    const QString wanted = QDir::cleanPath(QDir(dir).absolutePath());
    QStringList pending = wanted.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    struct stat info
    {
    };
    int links = 0;
    // A folder on the way may be the administrator's as well as the user's; sticky, others may
    // write in it without being able to move what the user keeps there.
    auto onTheWay = [&](const QString &path) -> QString {
        if (info.st_uid != me && info.st_uid != 0)
            return QStringLiteral("the folder %1 on the way to it belongs to another user (uid %2)")
                .arg(native(path))
                .arg(info.st_uid);
        if (othersCanWrite(info) && (info.st_mode & S_ISVTX) == 0)
            return QStringLiteral("other users of the machine can write in the folder %1 on the way to it "
                                  "(mode %2) and so put another folder in its place; use a folder only "
                                  "you can write in")
                .arg(native(path), modeText(info));
        return {};
    };
    if (::lstat("/", &info) != 0)
        return QStringLiteral("cannot examine / (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (QString why = onTheWay(at); !why.isEmpty())
        return why;

    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // `at` is resolved already, so its parent is the one the kernel would go to.
            at = QFileInfo(at).path();
            continue;
        }
        const QString next = at == QLatin1String("/") ? at + name : at + QLatin1Char('/') + name;
        if (::lstat(QFile::encodeName(next).constData(), &info) != 0) {
            if (errno == ENOENT)
                return {};
            return QStringLiteral("cannot examine %1 (%2)")
                .arg(native(next), QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (S_ISLNK(info.st_mode)) {
            // Whoever owns a link can point it elsewhere whenever they like.
            if (info.st_uid != me && info.st_uid != 0)
                return QStringLiteral("the link %1 belongs to another user (uid %2)")
                    .arg(native(next))
                    .arg(info.st_uid);
            const QString target = linkTarget(next);
            if (++links > maxLinks || target.isEmpty())
                return QStringLiteral("the link %1 cannot be followed").arg(native(next));
            if (target.startsWith(QLatin1Char('/')))
                at = QStringLiteral("/");
            pending = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            continue;
        }
        const bool last = std::all_of(
            pending.cbegin(), pending.cend(), [](const QString &n) { return n == QLatin1String("."); });
        if (!last) {
            if (!S_ISDIR(info.st_mode))
                return QStringLiteral("%1 on the way to it is not a folder").arg(native(next));
            if (QString why = onTheWay(next); !why.isEmpty())
                return why;
        }
        at = next;
    }

    // The folder itself: the user's alone to write in. The sticky bit of a shared folder such as
    // /tmp stops others from removing the files in it, not from placing their own there first.
    if (::lstat(QFile::encodeName(at).constData(), &info) != 0)
        return QStringLiteral("cannot examine %1 (%2)")
            .arg(native(at), QString::fromLocal8Bit(std::strerror(errno)));
    const QString subject
        = at == wanted ? QStringLiteral("it") : QStringLiteral("its target %1").arg(native(at));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(subject);
    if (info.st_uid != me)
        return QStringLiteral("%1 belongs to another user (uid %2)").arg(subject).arg(info.st_uid);
    if (othersCanWrite(info))
        return QStringLiteral(
            "other users of the machine can write in %1 (mode %2); use a folder only you can "
            "write in")
            .arg(subject, modeText(info));
    return {};
}

} // namespace

void PrivateFiles::restrictProcess()
{
    ::umask(077);
}

QString PrivateFiles::unsafeFolder(const QString &dir)
{
    const QString why = reasonAgainst(dir);
    return why.isEmpty() ? why : QStringLiteral("refusing %1: %2").arg(native(dir), why);
}

QString PrivateFiles::unsafeFolders(const QString &dir, const QStringList &inside)
{
    QString problem = unsafeFolder(dir);
    for (qsizetype i = 0; problem.isEmpty() && i < inside.size(); ++i)
        problem = unsafeFolder(QDir(dir).filePath(inside.at(i)));
    return problem;
}

QString PrivateFiles::prepareFolder(const QString &dir)
{
    // Nothing is made on a way others could change under it.
    if (const QString problem = unsafeFolder(dir); !problem.isEmpty())
        return problem;
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return QStringLiteral("cannot create the folder %1").arg(native(dir));
        // Ours, so its mode is ours to set, whatever the umask.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return unsafeFolder(dir);
}

} // namespace platform::cloud
