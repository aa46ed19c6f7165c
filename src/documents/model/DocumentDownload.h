#pragma once

#include "platform/cloud/CloudError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Fetches one stored sheet PDF from the file store into its local copy (DocumentLocation), for
// the document viewer.
//
// Only the latest request counts: starting a new one makes every answer still on its
// way for an earlier one drop silently, so an older document never replaces a newer one. The
// content is read on a worker thread, so the screen stays responsive, and a read that has not
// answered after timeoutMs of Clock time fails; everything else, the local write included, runs on
// the GUI thread and `finished` is always emitted from the event loop, once per request that was
// not superseded.
class DocumentDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr int timeoutMs = 30000;

    enum class Outcome {
        Saved, // the local copy holds the document
        NotStored, // no candidate path holds a file
        Unavailable, // the store could not be asked (no connection, a failing service)
        FetchFailed, // the content could not be read, or not in time
        SaveFailed, // the local copy could not be written
    };

    struct Result
    {
        quint64 request = 0;
        Outcome outcome = Outcome::NotStored;
        QString storagePath; // the path that answered (the first candidate when none did)
        QString localPath; // the local copy, when Saved
        QString error; // for the debug console
    };

    explicit DocumentDownload(QObject *parent = nullptr);
    ~DocumentDownload() override;

    // Starts the download of the first of candidatePaths that the store holds; answers the request's
    // number. Any earlier request is dropped.
    quint64 start(const QStringList &candidatePaths);
    quint64 currentRequest() const { return request_; }
    bool isRunning() const { return running_; }

    // Test seam: how the worker reads an address the store handed out (DataFetch by default). It
    // runs on the worker thread.
    using Fetcher = std::function<QByteArray(const QUrl &url, platform::cloud::CloudError *error)>;
    static void setFetcherForTests(Fetcher fetcher);

Q_SIGNALS:
    void finished(const DocumentDownload::Result &result);

private:
    void askAddress(quint64 request, QStringList candidates, QString firstPath);
    void fetch(quint64 request, const QString &storagePath, const QUrl &url);
    void finish(Result result);

    quint64 request_ = 0;
    bool running_ = false;
};
