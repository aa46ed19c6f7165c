/*
 * Downloads a sheet PDF in three stages. askAddress asks the file store for each candidate path's
 * address in turn. fetch reads that address on a pool thread while a watcher brings the answer
 * back to the GUI thread. finish records the end and emits the result. Each callback compares its
 * captured request number with request_, so a newer start silences it.
 */
#include "documents/model/DocumentDownload.h"

#include "documents/model/DocumentLocation.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/DataFetch.h"
#include "platform/cloud/Storage.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

using platform::cloud::CloudError;
using platform::cloud::DataFetch;
using platform::cloud::Storage;

namespace {

struct FetchAnswer
{
    QByteArray data;
    CloudError error;
};

// A function-local static holds the test seam's reader; when it is empty, the default reader is
// used.
DocumentDownload::Fetcher &fetcher()
{
    static DocumentDownload::Fetcher f;
    return f;
}

} // namespace

DocumentDownload::DocumentDownload(QObject *parent)
    : QObject(parent)
{ }

DocumentDownload::~DocumentDownload() = default;

void DocumentDownload::setFetcherForTests(Fetcher f)
{
    fetcher() = std::move(f);
}

quint64 DocumentDownload::start(const QStringList &candidatePaths)
{
    const quint64 request = ++request_;
    running_ = true;
    if (candidatePaths.isEmpty()) {
        // Even with no path, the answer goes through the event loop, so finished is never emitted
        // from inside start.
        platform::MainQueue::async(this, [this, request] {
            if (request == request_)
                finish({ request, Outcome::NotStored, {}, {}, QStringLiteral("no path") });
        });
        return request;
    }
    askAddress(request, candidatePaths, candidatePaths.first());
    return request;
}

void DocumentDownload::askAddress(quint64 request, QStringList candidates, QString firstPath)
{
    // candidates arrives by value and loses one path per call, while firstPath is kept for the
    // report. With [a, b], NotFound for a moves on to b; NotFound for b then ends as NotStored
    // naming a.
    const QString path = candidates.takeFirst();
    Storage::storage().reference(path).downloadURL(
        [this, request, path, candidates, firstPath](const QUrl &url, const CloudError &error) {
            if (request != request_)
                return;
            if (!error) {
                fetch(request, path, url);
            } else if (error.code != CloudError::NotFound) {
                finish({ request, Outcome::Unavailable, path, {}, error.message });
            } else if (!candidates.isEmpty()) {
                askAddress(request, candidates, firstPath);
            } else {
                finish({ request, Outcome::NotStored, firstPath, {}, error.message });
            }
        },
        this);
}

void DocumentDownload::fetch(quint64 request, const QString &storagePath, const QUrl &url)
{
    // The worker and this thread share the promise; the watcher, owned by this object, reports
    // here when its future finishes.
    auto promise = std::make_shared<QPromise<FetchAnswer>>();
    auto *watcher = new QFutureWatcher<FetchAnswer>(this);
    connect(watcher, &QFutureWatcher<FetchAnswer>::finished, this, [this, watcher, request, storagePath] {
        watcher->deleteLater();
        // Superseded or timed out meanwhile: the answer is no one's any more.
        if (request != request_ || !running_ || watcher->future().resultCount() == 0)
            return;
        const FetchAnswer answer = watcher->future().result();
        // An empty body counts as a failed read even when no error was set.
        if (answer.error || answer.data.isEmpty()) {
            finish({ request, Outcome::FetchFailed, storagePath, {},
                answer.error ? answer.error.message : QStringLiteral("empty document") });
            return;
        }
        QString writeError;
        if (!writeLocalCopy(storagePath, answer.data, &writeError)) {
            qCDebug(lcDocs).noquote() << "Pdf could not be saved";
            finish({ request, Outcome::SaveFailed, storagePath, {}, writeError });
            return;
        }
        finish({ request, Outcome::Saved, storagePath, localCopyPath(storagePath), {} });
    });
    watcher->setFuture(promise->future());
    promise->start();

    // The reader is copied before the worker starts, so changing the seam later does not affect a
    // read already in progress.
    Fetcher read = fetcher() ? fetcher() : Fetcher(&DataFetch::contentsOf);
    QThreadPool::globalInstance()->start([promise, read, url] {
        FetchAnswer answer;
        answer.data = read(url, &answer.error);
        promise->addResult(answer);
        promise->finish();
    });

    // The timeout acts only while this request is current and running. After it fires, running_ is
    // false, so the watcher's check drops the late answer.
    platform::MainQueue::after(timeoutMs, this, [this, request, storagePath] {
        if (request == request_ && running_)
            finish({ request, Outcome::FetchFailed, storagePath, {}, QStringLiteral("timed out") });
    });
}

void DocumentDownload::finish(Result result)
{
    // running_ is cleared before the signal, so a slot that starts a new request from finished
    // leaves it running.
    running_ = false;
    Q_EMIT finished(result);
}
