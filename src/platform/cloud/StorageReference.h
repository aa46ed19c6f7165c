#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/StorageMetadata.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace platform::cloud {

// A place in the file store, by path. Paths are keys: empty segments are dropped ("a//b/" is
// "a/b"), every other character, "..", ":" and spaces included, is part of the key.
//
//   Storage::storage().reference().child(company + "/" + serial + "/" + name)
//       .putFile(localPdf, [](const std::optional<StorageMetadata> &m, const CloudError &e) { ... }, this);
class StorageReference
{
public:
    using MetadataCompletion
        = std::function<void(const std::optional<StorageMetadata> &metadata, const CloudError &error)>;
    using UrlCompletion = std::function<void(const QUrl &url, const CloudError &error)>;

    StorageReference() = default;
    explicit StorageReference(const QString &path);

    StorageReference child(const QString &path) const;
    StorageReference parent() const;
    QString fullPath() const { return path_; }
    QString name() const;
    bool isRoot() const { return path_.isEmpty(); }

    // Uploads a copy of the local file, replacing what the path held. The file is read during the
    // call, so the caller may delete it as soon as the call returns. Errors: NotFound (no local
    // file), InvalidPath (the root), NetworkError (airplane mode), WriteFailed.
    void putFile(const QString &localPath, MetadataCompletion completion, QObject *context = nullptr) const;
    void putFile(const QUrl &localFileUrl, MetadataCompletion completion, QObject *context = nullptr) const;
    // The same, but only where nothing is stored yet or a file with the same contents is (the same
    // document sent again); another file there stays as it is and the upload ends in Conflict. The
    // store looks and writes in one step, so of two devices uploading different files to one free
    // path at once, one succeeds and the other hears Conflict.
    void putFileIfFree(
        const QString &localPath, MetadataCompletion completion, QObject *context = nullptr) const;
    // A file:// address of a read-only stored copy, for DataFetch. NotFound when nothing is stored
    // there; NetworkError in airplane mode.
    void downloadURL(UrlCompletion completion, QObject *context = nullptr) const;
    // What is stored at the path (its digest tells whose file it is). NotFound when nothing is;
    // NetworkError in airplane mode. Failures injected through the seam are left for the uploads
    // and addresses they are meant for; Storage::lookupSeam() has its own.
    void getMetadata(MetadataCompletion completion, QObject *context = nullptr) const;

    bool operator==(const StorageReference &) const = default;

private:
    QString path_;
};

} // namespace platform::cloud
