#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/backend/HostedSqlite.h"
#include "platform/cloud/backend/StoredFile.h"

#include <QByteArray>
#include <QList>

namespace platform::cloud {

// The file store's backend. Paths are opaque keys: the contents live under generated names in
// <hostedDir>/storage/ and the index <hostedDir>/storage.sqlite maps each key to its blob, so no
// key ("..", "/", ":" or anything else) ever becomes a host path.
class FileStore
{
public:
    explicit FileStore(const QString &hostedDir);

    bool isOpen() const { return sql_.isOpen(); }
    QString errorString() const { return sql_.errorString(); }

    // Empty segments dropped ("a//b/" is "a/b"); every other character is kept as it is.
    static QString normalizePath(const QString &path);
    // InvalidPath for an empty key or one longer than 1024 UTF-8 bytes.
    static CloudError checkPath(const QString &normalizedPath);

    // What an upload may take the place of.
    enum class Replace {
        Anything,
        // Only nothing, or a file with the same contents (the same document sent again): another
        // file there is left as it is and the upload ends in Conflict. The look at what is stored
        // and the write are one transaction, so of two uploads of different files to one free
        // path, from any two processes, exactly one is stored.
        SameContentsOnly,
    };

    // Stores a read-only copy of the local file under path, in the place of what `replace` allows.
    CloudError put(const QString &localFile, const QString &path, const QDateTime &updated,
        StoredFile *out = nullptr, Replace replace = Replace::Anything);
    // NotFound when nothing is stored under path or its copy has gone from the disk.
    CloudError locate(const QString &path, StoredFile *out) const;
    CloudError read(const QString &path, QByteArray *contents) const;
    QList<StoredFile> list(CloudError *error = nullptr) const;

private:
    CloudError unavailable() const;

    QString blobDir_;
    HostedSqlite sql_;
};

} // namespace platform::cloud
