#include "platform/cloud/DataFetch.h"

#include <QFile>
#include <QFileInfo>

namespace platform::cloud {

QByteArray DataFetch::contentsOf(const QUrl &url, CloudError *error)
{
    auto fail = [error](int code, const QString &message) {
        if (error)
            *error = CloudError::make(code, message);
        return QByteArray();
    };
    // Rejects invalid and non-file URLs before touching the disk.
    if (!url.isValid() || !url.isLocalFile())
        return fail(CloudError::InvalidPath, QStringLiteral("cannot fetch %1").arg(url.toDisplayString()));
    const QString path = url.toLocalFile();
    // Directories and absent paths count as NotFound; later open and read failures are reported
    // with the same code.
    if (!QFileInfo(path).isFile())
        return fail(CloudError::NotFound, QStringLiteral("nothing at %1").arg(url.toDisplayString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CloudError::NotFound, file.errorString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(CloudError::NotFound, file.errorString());
    // Cleared on success, so a CloudError reused from an earlier failed call does not keep its old
    // code.
    if (error)
        *error = CloudError::none();
    return data;
}

} // namespace platform::cloud
