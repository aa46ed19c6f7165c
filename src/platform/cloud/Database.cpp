/*
 * Keeps one Database per process, made on first use from CloudApp's settings and from the
 * persistence and defer flags set before that. A LocalCache stands in front of an EmbeddedBackend.
 * Writes are checked, applied to the cache at once and queued; observers register paths. The real
 * work happens in work(), run by at most one queued call at a time: while connected it flushes,
 * runs transactions and loads, and then it delivers to observers in every case. A ChangePoller
 * reports other processes' writes and marks observed paths for reload. The connection means the
 * backend is open and the device is online, and /.info reflects that flag.
 */
#include "platform/cloud/Database.h"

#include "platform/cloud/DatabasePrivate.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Paths.h"
#include "platform/cloud/ChangePoller.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/EmbeddedBackend.h"
#include "platform/cloud/LocalCache.h"
#include "platform/cloud/backend/ChildOrder.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeValue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace platform::cloud {

namespace {

// The only node answered from memory; nothing under /.info is ever cached or sent to the backend.
const QString connectedPath = QStringLiteral("/.info/connected");

// State that exists before any instance; persistence and deferFiles are read only when database()
// creates the instance.
struct Shared
{
    QPointer<Database> instance;
    bool persistence = false;
    bool deferFiles = false;
};

Shared &shared()
{
    static Shared s;
    return s;
}

} // namespace

// Under /.info the answer comes from the connected flag: /.info/connected is a Boolean, /.info is
// a map holding it, and any deeper path is an invalid QVariant, which is an absent node. Elsewhere
// nullopt means the cache has not loaded the path yet.
std::optional<QVariant> Database::Private::localValue(const QString &path) const
{
    if (TreePath::isAncestorOrSelf(QStringLiteral("/.info"), path)) {
        if (path == connectedPath)
            return QVariant(connected);
        if (path == QLatin1String("/.info"))
            return QVariant(QVariantMap { { QStringLiteral("connected"), connected } });
        return QVariant();
    }
    if (!cache.isKnown(path))
        return std::nullopt;
    return cache.value(path);
}

std::optional<QStringList> Database::Private::localKeys(const QString &path) const
{
    if (TreePath::isAncestorOrSelf(QStringLiteral("/.info"), path)) {
        const auto value = localValue(path);
        return ChildOrder::sorted(TreeValue::isMap(*value) ? value->toMap().keys() : QStringList());
    }
    return cache.childKeys(path);
}

Database::Database(const Options &options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->options = options;
    connect(&Connectivity::instance(), &Connectivity::airplaneModeChanged, this, &Database::updateConnection);
    d->filesDeferred = options.deferFiles;
    // Files open in the constructor unless opening was deferred; several later calls open them on
    // demand.
    if (!d->filesDeferred)
        openFiles();
}

void Database::openFiles()
{
    // The flag is set before any step below, so repeated calls return at once.
    if (d->filesOpen)
        return;
    d->filesOpen = true;
    const Options &options = d->options;
    // Without persistence the cache lives in memory only and nothing survives a restart.
    const QString cacheFile
        = options.persistence ? LocalCache::fileNameIn(options.dataDir) : QStringLiteral(":memory:");
    if (CloudError err = d->cache.open(cacheFile)) {
        qCWarning(lcCloud) << "local copy unavailable, keeping it in memory:" << err.message;
        // When the cache file cannot be opened, the copy falls back to memory. A notice is raised
        // only when the file has content, since that is where unsent writes could be, and the file
        // itself is left untouched.
        d->cacheUnreadable = QFileInfo(cacheFile).size() > 0;
        if (d->cacheUnreadable)
            qCCritical(lcCloud) << "the unreadable local copy" << cacheFile
                                << "may hold unsent writes; it is kept as it is";
        d->cache.open(QStringLiteral(":memory:"));
    }
    // The backend is created even when opening fails; updateConnection() tries again whenever the
    // device is online.
    d->backend = std::make_unique<EmbeddedBackend>(options.hostedDir, options.busyTimeoutMs);
    if (CloudError err = d->backend->open())
        qCWarning(lcCloud) << "database backend unavailable:" << err.message;
    d->poller
        = new ChangePoller(d->backend.get(), options.pollIntervalMs, options.watchedPollIntervalMs, this);
    connect(d->poller, &ChangePoller::changed, this, &Database::onRemoteChanges);
    updateConnection();
    // Writes still pending in a persistent cache from an earlier run get sent.
    if (d->cache.pendingCount() > 0)
        scheduleWork();
}

Database::~Database() = default;

Database &Database::database()
{
    Shared &s = shared();
    // The QPointer turns null once the instance is destroyed, so a later call makes a new one with
    // the settings as they stand then.
    if (!s.instance) {
        const CloudConfig config = CloudApp::config();
        Options options;
        options.hostedDir = config.hostedDir.isEmpty() ? Paths::hostedDir() : config.hostedDir;
        options.dataDir = Paths::dataDir();
        options.persistence = s.persistence;
        options.pollIntervalMs = config.pollIntervalMs;
        options.watchedPollIntervalMs = config.watchedPollIntervalMs;
        options.deferFiles = s.deferFiles;
        // Parented to the application so that it closes its files before the application goes.
        s.instance = new Database(options, QCoreApplication::instance());
    }
    return *s.instance;
}

void Database::setPersistenceEnabled(bool on)
{
    // Has no effect once the instance exists, because the option is read only at creation.
    if (shared().instance) {
        qCWarning(lcCloud) << "persistence must be set before the database is first used; ignored";
        return;
    }
    shared().persistence = on;
}

bool Database::isPersistenceEnabled()
{
    return shared().persistence;
}

void Database::deferOpeningFiles()
{
    if (shared().instance) {
        qCWarning(lcCloud) << "opening the files can only be deferred before the database is first used";
        return;
    }
    shared().deferFiles = true;
}

void Database::openDeferredFiles()
{
    // Also clears the flag for any instance created later. A deferred instance opens now and
    // schedules the work that work() skipped while it waited.
    shared().deferFiles = false;
    Database *db = shared().instance;
    if (!db || !db->d->filesDeferred)
        return;
    db->d->filesDeferred = false;
    db->openFiles();
    db->scheduleWork();
}

Seam &Database::seam()
{
    return database().callSeam();
}

void Database::resetForTests()
{
    // Deletes the instance and puts every flag back to its default; persistence becomes false
    // again.
    delete shared().instance.data();
    shared() = Shared {};
}

bool Database::takeUnreadableCacheNotice()
{
    openFiles();
    // Reports true at most once per instance; the flag is cleared as it is read.
    return std::exchange(d->cacheUnreadable, false);
}

DatabaseReference Database::reference()
{
    return DatabaseReference(this, QStringLiteral("/"), {});
}

DatabaseReference Database::reference(const QString &path)
{
    return reference().child(path);
}

Seam &Database::callSeam()
{
    return d->seam;
}

bool Database::isConnected() const
{
    // The const getters open the files lazily, hence the const_cast.
    const_cast<Database *>(this)->openFiles();
    return d->connected;
}

int Database::pendingWriteCount() const
{
    const_cast<Database *>(this)->openFiles();
    return d->cache.pendingCount();
}

void Database::pollNow()
{
    openFiles();
    // Does nothing while disconnected; the poller is stopped then anyway.
    if (d->connected)
        d->poller->pollNow();
}

void Database::write(const QString &base, const QVariantMap &values, Completion completion, QObject *context)
{
    // Everything is checked before anything changes: a refused write leaves the copy, the queue and
    // the backend as they were.
    PendingWrite w { 0, base, {} };
    QString why;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Each key is split and each value made canonical; the first failure leaves why set and
        // stops the loop.
        const auto keys = TreePath::split(it.key(), &why);
        QVariant v;
        if (!keys || !TreeValue::canonical(it.value(), &v, &why))
            break;
        const QString rel = keys->join(QLatin1Char('/'));
        const QString full = TreePath::append(base, rel);
        // A leaf written to the root itself is refused, since the root must stay a map.
        if (full == QLatin1String("/") && TreeValue::isLeaf(v)) {
            why = QStringLiteral("the root cannot hold a single value");
            break;
        }
        // Two keys in one update may not touch the same node or nest: with base "/a", the keys "b"
        // and "b/c" give "/a/b" and "/a/b/c", and the write is refused.
        for (const QString &other : w.paths()) {
            if (TreePath::related(other, full))
                why = QStringLiteral("%1 and %2 overlap in one update").arg(other, full);
        }
        if (!why.isEmpty())
            break;
        w.values.insert(rel, v);
    }
    CloudError error;
    qint64 id = 0;
    openFiles();
    if (!why.isEmpty())
        error = CloudError::make(CloudError::InvalidPath, why);
    else
        id = d->cache.applyLocal(w, &error);
    // The completion is stored under the id first, because complete() takes it from there. A
    // refused write has id 0 and completes at once with its error.
    d->completions[id] = Private::WaitingCompletion { context, context != nullptr, std::move(completion) };
    if (!id) {
        complete(0, error);
        return;
    }
    // The written paths are marked dirty so observers there receive the local change on the next
    // delivery.
    for (const QString &p : w.paths())
        d->dirty.insert(p);
    scheduleWork();
}

void Database::transact(
    const QString &path, TransactionUpdate update, TransactionCompletion completion, QObject *context)
{
    // Transactions wait in this queue until a connected work() runs them.
    d->transactions.push_back(Private::WaitingTransaction {
        path, std::move(update), std::move(completion), context, context != nullptr });
    scheduleWork();
}

quint64 Database::observe(
    const QString &path, bool single, QObject *owner, SnapshotCallback callback, ErrorCallback onError)
{
    ObserverRegistry::Observer o;
    o.path = path;
    o.owner = owner;
    o.owned = owner != nullptr;
    o.single = single;
    // Observers under /.info are answered locally and never need a load.
    o.needsLoad = !TreePath::isAncestorOrSelf(QStringLiteral("/.info"), path);
    o.callback = std::move(callback);
    o.onError = std::move(onError);
    return addObserver(std::move(o));
}

quint64 Database::observeKeys(
    const QString &path, bool single, QObject *owner, KeysCallback callback, ErrorCallback onError)
{
    ObserverRegistry::Observer o;
    o.path = path;
    o.owner = owner;
    o.owned = owner != nullptr;
    o.single = single;
    o.keysOnly = true;
    o.needsLoad = !TreePath::isAncestorOrSelf(QStringLiteral("/.info"), path);
    o.keysCallback = std::move(callback);
    o.onError = std::move(onError);
    return addObserver(std::move(o));
}

quint64 Database::addObserver(ObserverRegistry::Observer o)
{
    QObject *owner = o.owner.data();
    const QString path = o.path;
    const quint64 id = d->observers.add(std::move(o));
    // The observer goes away with its owner; owned records that an owner was given, apart from the
    // pointer that turns null.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, id] { d->observers.remove(id); });
    // Marking the path dirty makes the next work() deliver the first value.
    d->dirty.insert(path);
    scheduleWork();
    return id;
}

void Database::removeObserver(quint64 id)
{
    d->observers.remove(id);
}

void Database::removeObserversAt(const QString &path)
{
    d->observers.removeAt(path);
}

void Database::updateConnection()
{
    if (!d->filesOpen)
        return;
    // The backend is reopened only when the device is online, so an earlier failure gets retried.
    if (!d->backend->isOpen() && Connectivity::instance().isOnline()) {
        if (CloudError err = d->backend->open())
            qCWarning(lcCloud) << "database backend unavailable:" << err.message;
    }
    const bool now = d->backend->isOpen() && Connectivity::instance().isOnline();
    if (now == d->connected)
        return;
    d->connected = now;
    qCDebug(lcCloud) << "database" << (now ? "connected" : "disconnected");
    // Observers of /.info/connected are told of every change of the flag.
    d->dirty.insert(connectedPath);
    if (now) {
        // Whatever was written elsewhere meanwhile: read every observed node afresh.
        d->poller->start();
        for (quint64 id : d->observers.ids()) {
            auto *o = d->observers.find(id);
            o->needsLoad = !TreePath::isAncestorOrSelf(QStringLiteral("/.info"), o->path);
        }
    } else {
        d->poller->stop();
    }
    scheduleWork();
}

void Database::onRemoteChanges(const QStringList &paths, bool complete)
{
    if (!d->connected)
        return;
    // For each outermost observed path o: a lossy feed reloads o whole. A change below o reloads
    // only the changed path, and a change at or above o reloads o. With o "/jobs",
    // "/jobs/7/status" reloads that leaf, while "/" reloads "/jobs".
    for (const QString &o : d->observers.outermostPaths(false)) {
        if (!complete) {
            d->reload.insert(o);
            continue;
        }
        for (const QString &c : paths) {
            if (TreePath::isAncestorOrSelf(o, c))
                d->reload.insert(c);
            else if (TreePath::isAncestorOrSelf(c, o))
                d->reload.insert(o);
        }
    }
    for (quint64 id : d->observers.ids()) {
        const auto *o = d->observers.find(id);
        if (!o->keysOnly || o->ownerGone() || TreePath::isAncestorOrSelf(QStringLiteral("/.info"), o->path))
            continue;
        // Key observers reload whenever a change is related to their path, or always when the feed
        // lost entries.
        const bool touched = !complete || std::any_of(paths.cbegin(), paths.cend(), [&](const QString &c) {
            return TreePath::related(c, o->path);
        });
        if (touched)
            d->keysReload.insert(o->path);
    }
    if (!d->reload.empty() || !d->keysReload.empty())
        scheduleWork();
}

void Database::scheduleWork()
{
    // Calls are coalesced into at most one queued work() at a time.
    if (d->workScheduled)
        return;
    d->workScheduled = true;
    MainQueue::async(this, [this] { work(); });
}

void Database::work()
{
    // The flag is cleared first, so work scheduled during this run queues another run.
    d->workScheduled = false;
    // Held for the launch's first frame; openDeferredFiles() schedules the work again.
    if (!d->filesOpen && d->filesDeferred)
        return;
    openFiles();
    // Flush, transactions and loads need the backend; deliver() runs even offline, so local writes
    // and /.info changes still reach observers.
    if (d->connected) {
        flush();
        runTransactions();
        load();
    }
    deliver();
}

} // namespace platform::cloud
