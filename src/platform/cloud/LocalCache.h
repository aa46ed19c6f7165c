#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/PendingWrite.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace platform::cloud {

// The client's local copy of the hosted tree: what it has read from the backend, with its own
// waiting writes laid over it, and the queue of those writes in order. Kept in
// <dataDir>/cloud-cache.sqlite when persistence is on (so waiting writes survive a restart), in
// memory otherwise.
//
// A path is "known" when its whole subtree came from the backend or from a local write of it; only
// known paths are answered locally, since a partly copied node would read as a wrong value.
//
// The keys of a node's children can be known without its subtree: a key list read from the backend
// is kept beside the rows, local writes below the node update it, and a copy of the whole node
// (from the backend or a local write) replaces it with the rows themselves.
class LocalCache
{
public:
    static QString fileNameIn(const QString &dataDir); // <dataDir>/cloud-cache.sqlite

    // file: a path, or ":memory:".
    CloudError open(const QString &file);
    bool isOpen() const { return store_.isOpen(); }

    QVariant value(const QString &path) const;
    bool isKnown(const QString &path) const;
    // The keys of path's children in ChildOrder, nullopt when neither a key list nor the whole node
    // is held. Never builds the node's subtree.
    std::optional<QStringList> childKeys(const QString &path) const;

    // Lays a local write over the copy and queues it; returns its queue id (0 on error).
    qint64 applyLocal(const PendingWrite &write, CloudError *error);
    // Replaces the copy of path with the backend's value, keeps the waiting writes that touch it on
    // top, and marks it known.
    CloudError replaceFromServer(const QString &path, const QVariant &value);
    // Keeps the backend's key list of path's children, with the waiting writes below path laid over.
    CloudError replaceKeysFromServer(const QString &path, const QStringList &keys);

    std::optional<PendingWrite> firstPending();
    QList<PendingWrite> pending() const;
    int pendingCount() const;
    void dropPending(qint64 id);

private:
    CloudError markKnown(const QString &path);
    CloudError reapplyOver(const QString &path);
    // After path was written: key lists of nodes above it take or lose the child it lies in, key
    // lists at or below it give way to the rows.
    CloudError refreshKeyLists(const QString &path);
    std::optional<QStringList> storedKeys(const QString &path) const;
    CloudError storeKeys(const QString &path, const QStringList &keys);

    CloudError commit();
    void rollback();

    mutable TreeStore store_;
    // The key list last written, with its path: read back at once by the observers of the keys.
    std::optional<std::pair<QString, QStringList>> lastKeys_;
};

} // namespace platform::cloud
