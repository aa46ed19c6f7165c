#include "platform/cloud/backend/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform::cloud {

void PrivateFiles::restrictProcess()
{
    ::umask(077);
}

QString PrivateFiles::unsafeFolder(const QString &dir)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0)
        return {};
    const mode_t mode = info.st_mode & 07777;
    // The sticky bit of a shared folder such as /tmp stops others from removing the files in it,
    // not from placing their own there first.
    if ((mode & (S_IWGRP | S_IWOTH)) == 0)
        return {};
    return QStringLiteral("refusing %1: other users of the machine can write in it (mode %2); use a folder "
                          "only you can write in")
        .arg(QDir::toNativeSeparators(dir))
        .arg(mode, 0, 8);
}

QString PrivateFiles::prepareFolder(const QString &dir)
{
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir))
            return QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(dir));
        // Ours, so its mode is ours to set, whatever the umask.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return unsafeFolder(dir);
}

} // namespace platform::cloud
