#pragma once

#include <QDateTime>
#include <QString>

namespace platform::cloud {

// What the file store reports about a stored file.
struct StorageMetadata
{
    QString path; // full path of the file in the store
    QString name; // last segment of the path
    qint64 size = 0;
    QString sha256; // hexadecimal digest of the contents
    QDateTime updated;
};

} // namespace platform::cloud
