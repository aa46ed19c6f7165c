/*
 * Builds normalised store paths and forwards each operation to the Storage singleton with the
 * reference's path. Every reference is made through the path constructor or is the default root,
 * so child and parent results are normalised again.
 */
#include "platform/cloud/StorageReference.h"

#include "platform/cloud/Storage.h"
#include "platform/cloud/backend/FileStore.h"

namespace platform::cloud {

StorageReference::StorageReference(const QString &path)
    : path_(FileStore::normalizePath(path))
{ }

StorageReference StorageReference::child(const QString &path) const
{
    // Joining with "/" is enough, because normalisation drops the empty segment when path_ is
    // empty or the child starts with a slash: root.child("a") is "a".
    return StorageReference(path_ + QLatin1Char('/') + path);
}

StorageReference StorageReference::parent() const
{
    const qsizetype slash = path_.lastIndexOf(QLatin1Char('/'));
    // With no slash the entry sits at the top, so "a" gives the root, and the root's parent is the
    // root again.
    return StorageReference(slash < 0 ? QString() : path_.left(slash));
}

QString StorageReference::name() const
{
    return path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1);
}

void StorageReference::putFile(
    const QString &localPath, MetadataCompletion completion, QObject *context) const
{
    Storage::storage().putFile(path_, localPath, false, std::move(completion), context);
}

void StorageReference::putFile(
    const QUrl &localFileUrl, MetadataCompletion completion, QObject *context) const
{
    Storage::storage().putFile(path_, localFileUrl.toLocalFile(), false, std::move(completion), context);
}

void StorageReference::putFileIfFree(
    const QString &localPath, MetadataCompletion completion, QObject *context) const
{
    // true makes Storage::putFile use FileStore::Replace::SameContentsOnly; both putFile overloads
    // pass false for Anything.
    Storage::storage().putFile(path_, localPath, true, std::move(completion), context);
}

void StorageReference::getMetadata(MetadataCompletion completion, QObject *context) const
{
    Storage::storage().getMetadata(path_, std::move(completion), context);
}

void StorageReference::downloadURL(UrlCompletion completion, QObject *context) const
{
    Storage::storage().downloadURL(path_, std::move(completion), context);
}

} // namespace platform::cloud
