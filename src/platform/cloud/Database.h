#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "platform/cloud/Seam.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform::cloud {

// The hosted realtime database client: a local copy of the tree over the backend in the hosted
// directory, kept current by watching the backend's change feed.
//
// Writes show at once in local reads and observations and wait, in order, for the backend: at once
// when connected, after reconnection in airplane mode (and across a restart when persistence is
// on). Reads are answered from the backend when connected, otherwise from the local copy, or wait
// for the connection when the copy has nothing whole for that path. "/.info/connected" is a Boolean
// that follows the connection.
class Database : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString hostedDir; // where the backend keeps the tree
        QString dataDir; // where the local copy lives when persistent
        bool persistence = false; // local copy and waiting writes on disk
        int pollIntervalMs = 250; // how often to look for other processes' writes, unwatched
        // Above 0: the backend's files are watched, a change brings a look at once, and this is
        // how often to look besides; pollIntervalMs applies where nothing can be watched.
        int watchedPollIntervalMs = 0;
        // The files open at the first call that needs them at once, or at the first work step
        // after openDeferredFiles(), rather than on construction.
        bool deferFiles = false;
        int busyTimeoutMs = 5000; // how long a write waits for another process
    };

    // An independent client (tests use a second one as a second device on one hosted directory).
    explicit Database(const Options &options, QObject *parent = nullptr);
    ~Database() override;

    // The application's client, made on first use from the configuration (CloudApp), the data
    // directory and the persistence switch.
    static Database &database();
    // Must be called before the first database() (the launch steps do); later calls are ignored.
    static void setPersistenceEnabled(bool on);
    static bool isPersistenceEnabled();
    // Launch, before the first database(): the application's client opens (and on a new device
    // creates) its files only at openDeferredFiles(), so that the first screen shows without
    // waiting for the disk. Until then observations wait; a call that must answer at once (a
    // write, the queue's count, the connection) opens them.
    static void deferOpeningFiles();
    static void openDeferredFiles();
    // Test seam of the application's client: fail the next write or single read, hold
    // completions, count the calls that reach the backend.
    static Seam &seam();
    // Ends the application's client (observations, waiting completions, seam) and the persistence
    // switch; the next database() starts afresh. Waiting writes stay on disk when persistent.
    static void resetForTests();

    DatabaseReference reference();
    DatabaseReference reference(const QString &path);

    Seam &callSeam();
    bool isConnected() const;
    int pendingWriteCount() const;
    // True once after the device's copy (where unsent writes wait) existed but could not be read.
    // The file is kept as it is for recovery; the person must hear of it, not only the log.
    bool takeUnreadableCacheNotice();
    // Looks for other processes' writes now instead of at the next poll.
    void pollNow();

private:
    friend class DatabaseReference;
    struct Private;

    void write(const QString &base, const QVariantMap &values, Completion completion, QObject *context);
    quint64 observe(
        const QString &path, bool single, QObject *owner, SnapshotCallback callback, ErrorCallback onError);
    void transact(
        const QString &path, TransactionUpdate update, TransactionCompletion completion, QObject *context);
    void runTransactions();
    quint64 observeKeys(
        const QString &path, bool single, QObject *owner, KeysCallback callback, ErrorCallback onError);
    quint64 addObserver(ObserverRegistry::Observer o);
    void removeObserver(quint64 id);
    void removeObserversAt(const QString &path);

    // Opens the local copy and the backend once; every use of either comes through here first.
    void openFiles();
    void updateConnection();
    void onRemoteChanges(const QStringList &paths, bool complete);
    void scheduleWork();
    void work();
    void flush();
    void load();
    void deliver();
    void complete(qint64 id, const CloudError &error);
    void reloadFromBackend(const QString &path);
    void reloadKeysFromBackend(const QString &path);
    void loadKeys(const QStringList &loaded);

    std::unique_ptr<Private> d;
};

} // namespace platform::cloud
