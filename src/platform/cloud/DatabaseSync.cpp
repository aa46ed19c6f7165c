// The client's work step, run on the main queue after anything changed: waiting writes go to the
// backend in order, observed nodes are read afresh where needed, and observers hear of real changes.

#include "platform/cloud/Database.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/DatabasePrivate.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeValue.h"

#include <algorithm>

namespace platform::cloud {

void Database::flush()
{
    while (d->connected) {
        const auto w = d->cache.firstPending();
        if (!w)
            return;
        const auto injected = d->seam.takeCall();
        const CloudError error = injected ? *injected : d->backend->update(w->base, w->values);
        // A write the backend refuses for what it is (a bad path, another technician's entry)
        // would be refused again: it leaves the queue and its caller hears why.
        const bool refused = error.code == CloudError::InvalidPath || error.code == CloudError::Conflict;
        if (error && !injected && !refused) {
            // The backend could not take it now (busy, full disk): like a dropped connection, the
            // write stays first in the queue and is tried again later, never lost.
            qCWarning(lcCloud) << "write delayed:" << error.message;
            if (!d->retryScheduled) {
                d->retryScheduled = true;
                MainQueue::after(qMax(50, d->options.pollIntervalMs), this, [this] {
                    d->retryScheduled = false;
                    scheduleWork();
                });
            }
            return;
        }
        d->cache.dropPending(w->id);
        if (error) {
            qCWarning(lcCloud) << "write refused:" << error.message;
            // The copy showed the write already; put back what the backend holds.
            for (const QString &p : w->paths())
                reloadFromBackend(p);
        }
        complete(w->id, error);
    }
}

void Database::runTransactions()
{
    // Behind every write made before them: a write still waiting holds them back too.
    while (d->connected && d->cache.pendingCount() == 0 && !d->transactions.empty()) {
        Private::WaitingTransaction t = std::move(d->transactions.front());
        d->transactions.pop_front();
        QVariant stored;
        CloudError error;
        if (const auto injected = d->seam.takeCall())
            error = *injected;
        else
            error = d->backend->transact(t.path, t.update, &stored);
        if (error) {
            qCWarning(lcCloud) << "transaction at" << t.path << "failed:" << error.message;
        } else if (CloudError err = d->cache.replaceFromServer(t.path, stored)) {
            qCWarning(lcCloud) << "cannot keep" << t.path << "in the local copy:" << err.message;
        } else {
            d->dirty.insert(t.path);
        }
        if (!t.completion)
            continue;
        QPointer<QObject> context = t.given ? t.context : QPointer<QObject>(this);
        TransactionCompletion fn = std::move(t.completion);
        d->seam.complete([context, fn, error, stored] {
            if (context)
                MainQueue::async(context.data(), [fn, error, stored] { fn(error, stored); });
        });
    }
}

void Database::reloadFromBackend(const QString &path)
{
    CloudError error;
    const QVariant value = d->backend->value(path, &error);
    if (error) {
        qCWarning(lcCloud) << "cannot read" << path << ":" << error.message;
        return;
    }
    if (CloudError err = d->cache.replaceFromServer(path, value)) {
        qCWarning(lcCloud) << "cannot keep" << path << "in the local copy:" << err.message;
        return;
    }
    d->dirty.insert(path);
}

void Database::load()
{
    // Single reads are calls of their own: the seam may refuse them.
    for (quint64 id : d->observers.ids()) {
        auto *o = d->observers.find(id);
        if (!o || !o->single || !o->needsLoad)
            continue;
        if (const auto injected = d->seam.takeCall()) {
            ErrorCallback onError = o->onError;
            d->observers.remove(id);
            if (onError)
                onError(*injected);
        }
    }
    QStringList paths = d->observers.outermostPaths(true);
    for (const QString &p : d->reload) {
        if (!paths.contains(p))
            paths.append(p);
    }
    d->reload.clear();
    std::sort(
        paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a.size() < b.size(); });
    QStringList loaded;
    for (const QString &p : paths) {
        const bool covered = std::any_of(loaded.cbegin(), loaded.cend(),
            [&](const QString &l) { return TreePath::isAncestorOrSelf(l, p); });
        if (covered)
            continue;
        reloadFromBackend(p);
        loaded.append(p);
    }
    for (quint64 id : d->observers.ids()) {
        auto *o = d->observers.find(id);
        if (o && !o->keysOnly && o->needsLoad
            && std::any_of(loaded.cbegin(), loaded.cend(),
                [&](const QString &l) { return TreePath::isAncestorOrSelf(l, o->path); }))
            o->needsLoad = false;
    }
    loadKeys(loaded);
}

// Key observations read only the list of keys, unless a node above them was just read whole: then
// the copy's own rows answer.
void Database::loadKeys(const QStringList &loaded)
{
    std::set<QString> wanted = std::move(d->keysReload);
    d->keysReload.clear();
    for (quint64 id : d->observers.ids()) {
        const auto *o = d->observers.find(id);
        if (o->keysOnly && o->needsLoad && !o->ownerGone())
            wanted.insert(o->path);
    }
    for (const QString &p : wanted) {
        const bool covered = std::any_of(loaded.cbegin(), loaded.cend(),
            [&](const QString &l) { return TreePath::isAncestorOrSelf(l, p); });
        if (!covered)
            reloadKeysFromBackend(p);
    }
    for (quint64 id : d->observers.ids()) {
        auto *o = d->observers.find(id);
        if (o->keysOnly && wanted.count(o->path))
            o->needsLoad = false;
    }
}

void Database::reloadKeysFromBackend(const QString &path)
{
    CloudError error;
    const QStringList keys = d->backend->childKeys(path, &error);
    if (error) {
        qCWarning(lcCloud) << "cannot read the keys of" << path << ":" << error.message;
        return;
    }
    if (CloudError err = d->cache.replaceKeysFromServer(path, keys)) {
        qCWarning(lcCloud) << "cannot keep the keys of" << path << "in the local copy:" << err.message;
        return;
    }
    d->dirty.insert(path);
}

void Database::deliver()
{
    const std::set<QString> dirty = std::move(d->dirty);
    const bool all = d->dirtyAll;
    d->dirty.clear();
    d->dirtyAll = false;
    // Callbacks may add or remove observations, so each one is looked up again.
    for (quint64 id : d->observers.ids()) {
        auto *o = d->observers.find(id);
        if (!o)
            continue;
        if (o->ownerGone()) {
            d->observers.remove(id);
            continue;
        }
        // Connected, an observation waits for its first read from the backend.
        if (d->connected && o->needsLoad)
            continue;
        const bool touched = all || !o->delivered
            || std::any_of(dirty.cbegin(), dirty.cend(),
                [&](const QString &p) { return TreePath::related(p, o->path); });
        if (!touched)
            continue;
        if (o->keysOnly) {
            const auto keys = d->localKeys(o->path);
            if (!keys)
                continue;
            if (o->delivered && o->last.toStringList() == *keys)
                continue;
            o->delivered = true;
            o->last = *keys;
            const KeysCallback callback = o->keysCallback;
            if (o->single)
                d->observers.remove(id);
            if (callback)
                callback(*keys);
            continue;
        }
        const auto value = d->localValue(o->path);
        if (!value)
            continue;
        if (o->delivered && TreeValue::equal(o->last, *value))
            continue;
        o->delivered = true;
        o->last = *value;
        const SnapshotCallback callback = o->callback;
        const QString key = o->path == QLatin1String("/") ? QString() : TreePath::lastKey(o->path);
        if (o->single)
            d->observers.remove(id);
        if (callback)
            callback(DataSnapshot(key, *value));
    }
}

void Database::complete(qint64 id, const CloudError &error)
{
    auto it = d->completions.find(id);
    if (it == d->completions.end())
        return;
    Private::WaitingCompletion waiting = std::move(it->second);
    d->completions.erase(it);
    if (!waiting.fn)
        return;
    QPointer<QObject> context = waiting.given ? waiting.context : QPointer<QObject>(this);
    Completion fn = std::move(waiting.fn);
    // Always from the main queue, even when the seam releases held completions inside a call.
    d->seam.complete([context, fn, error] {
        if (context)
            MainQueue::async(context.data(), [fn, error] { fn(error); });
    });
}

} // namespace platform::cloud
