#pragma once

#include <QDateTime>
#include <QString>

namespace platform::cloud {

// One file of the file store: its key and where its read-only contents lie.
struct StoredFile
{
    QString path; // the normalised key
    QString blobPath; // absolute host path of the stored copy, under <hostedDir>/storage/
    qint64 size = 0;
    QString sha256; // hexadecimal
    QDateTime updated;
};

} // namespace platform::cloud
