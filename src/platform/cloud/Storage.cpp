/*
 * Serves the file store client on top of a FileStore opened on the current hosted directory. Each
 * upload, metadata look-up and address request first asks a test seam and then the airplane-mode
 * flag for an error, and otherwise does its store work synchronously. It then hands the result to
 * deliver. deliver queues the result on the main queue, passes it through the seam so tests can
 * hold it, and drops it when the caller's context object has been destroyed.
 */
#include "platform/cloud/Storage.h"

#include "platform/app/Clock.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Paths.h"
#include "platform/cloud/backend/FileStore.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace platform::cloud {
namespace {

// dir is the hosted directory the store was opened on, so files() can tell when the current one
// differs and it must reopen.
struct OpenFiles
{
    QString dir;
    std::unique_ptr<FileStore> store;
};

OpenFiles &openFiles()
{
    // Closed with the application object: the SQL driver registry does not outlive it.
    static OpenFiles *open = [] {
        // The holder is heap-allocated and never deleted, so calls after shutdown still find it;
        // only the store inside is reset.
        qAddPostRoutine([] { openFiles().store.reset(); });
        return new OpenFiles;
    }();
    return *open;
}

// The file store of the hosted directory in use now; reopened when that directory changes.
FileStore &files()
{
    OpenFiles &open = openFiles();
    const QString dir = Paths::hostedDir();
    // Example: the hosted directory moves from /a to /b between calls; the /a store is closed
    // before one on /b is opened. A store that failed to open is still kept and returned, with
    // only a warning logged.
    if (!open.store || open.dir != dir) {
        open.store.reset();
        open.store = std::make_unique<FileStore>(dir);
        open.dir = dir;
        if (!open.store->isOpen())
            qCWarning(lcStorage) << "file store unavailable:" << open.store->errorString();
    }
    return *open.store;
}

StorageMetadata metadataOf(const StoredFile &f)
{
    StorageMetadata m;
    m.path = f.path;
    // lastIndexOf gives -1 without a slash, so "report.pdf" is its own name, and "a/b.pdf" gives
    // "b.pdf".
    m.name = f.path.mid(f.path.lastIndexOf(QLatin1Char('/')) + 1);
    m.size = f.size;
    m.sha256 = f.sha256;
    m.updated = f.updated;
    return m;
}

std::optional<CloudError> offlineError()
{
    // Only airplane mode counts as offline here.
    if (Connectivity::instance().airplaneMode())
        return CloudError::make(
            CloudError::NetworkError, QStringLiteral("network error: the device is offline"));
    return std::nullopt;
}

} // namespace

Storage &Storage::storage()
{
    static Storage *instance = new Storage(QCoreApplication::instance());
    return *instance;
}

Seam &Storage::seam()
{
    static Seam s;
    return s;
}

Seam &Storage::lookupSeam()
{
    static Seam s;
    return s;
}

void Storage::resetForTests()
{
    seam().reset();
    lookupSeam().reset();
    openFiles().store.reset();
    openFiles().dir.clear();
}

void Storage::deliver(QObject *context, std::function<void()> fn)
{
    QPointer<QObject> guard(context);
    // hadContext separates "no context given", which always delivers, from "context given and
    // since destroyed", which drops; a null QPointer alone could not tell them apart.
    const bool hadContext = context != nullptr;
    MainQueue::async(this, [guard, hadContext, fn = std::move(fn)] {
        // The seam sees the completion only when the main queue runs it, so holding turned on
        // before then keeps it, and the context check happens at final delivery, after any
        // release.
        seam().complete([guard, hadContext, fn] {
            if (hadContext && !guard)
                return;
            fn();
        });
    });
}

std::optional<CloudError> Storage::serviceCallError()
{
    // A queued failure is consumed first and the offline check runs only without one; takeCall
    // counts the call either way, so calls() includes calls refused offline.
    if (auto injected = seam().takeCall())
        return injected;
    return offlineError();
}

void Storage::putFile(const QString &path, const QString &localPath, bool onlyIfFree,
    StorageReference::MetadataCompletion completion, QObject *context)
{
    CloudError error;
    StoredFile stored;
    if (auto e = serviceCallError())
        error = *e;
    else
        error = files().put(localPath, path, Clock::now(), &stored,
            onlyIfFree ? FileStore::Replace::SameContentsOnly : FileStore::Replace::Anything);
    if (error)
        qCInfo(lcStorage) << "upload refused:" << error.code << error.message;
    else
        qCInfo(lcStorage) << "stored" << stored.path << stored.size << "bytes";
    deliverMetadata(context, std::move(completion), stored, error);
}

void Storage::deliverMetadata(QObject *context, StorageReference::MetadataCompletion completion,
    const StoredFile &stored, const CloudError &error)
{
    std::optional<StorageMetadata> metadata;
    // Metadata is built only on success; a failed call completes with nullopt beside the error.
    if (!error)
        metadata = metadataOf(stored);
    deliver(context, [completion = std::move(completion), metadata, error] {
        if (completion)
            completion(metadata, error);
    });
}

void Storage::getMetadata(
    const QString &path, StorageReference::MetadataCompletion completion, QObject *context)
{
    CloudError error;
    StoredFile stored;
    // Look-ups draw on their own seam, so a failNext queued for uploads and addresses is not used
    // up by the look-up that comes before an upload.
    if (auto e = lookupSeam().takeCall())
        error = *e;
    else if (auto offline = offlineError())
        error = *offline;
    else
        error = files().locate(path, &stored);
    deliverMetadata(context, std::move(completion), stored, error);
}

void Storage::downloadURL(const QString &path, StorageReference::UrlCompletion completion, QObject *context)
{
    CloudError error;
    StoredFile stored;
    if (auto e = serviceCallError())
        error = *e;
    else
        error = files().locate(path, &stored);
    if (error)
        qCInfo(lcStorage) << "no address:" << error.code << error.message;
    // An empty QUrl on failure; on success, a file URL of the stored copy's local blob path.
    const QUrl url = error ? QUrl() : QUrl::fromLocalFile(stored.blobPath);
    deliver(context, [completion = std::move(completion), url, error] {
        if (completion)
            completion(url, error);
    });
}

} // namespace platform::cloud
