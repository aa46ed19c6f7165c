#include "platform/cloud/backend/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace platform::cloud {

void PrivateFiles::restrictProcess()
{
    ::umask(077);
}

bool PrivateFiles::secureDirectory(const QString &dir, QString *narrowedFrom)
{
    if (!QDir().mkpath(dir))
        return false;
    const QByteArray path = QFile::encodeName(dir);
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0)
        return false;
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) == 0)
        return true;
    if (::chmod(path.constData(), mode & 0700) != 0)
        return false;
    if (narrowedFrom)
        *narrowedFrom = QString::number(mode, 8);
    return true;
}

} // namespace platform::cloud
