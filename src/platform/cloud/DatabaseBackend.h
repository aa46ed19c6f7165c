#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform::cloud {

// What the database client needs of the service that holds the tree. The embedded backend keeps it
// in a shared SQLite file; a networked server can take its place behind the same calls.
class DatabaseBackend
{
public:
    virtual ~DatabaseBackend() = default;

    virtual CloudError open() = 0;
    virtual bool isOpen() const = 0;
    virtual QVariant value(const QString &path, CloudError *error) = 0;
    // The keys of path's children in the documented child order, without what lies below them.
    virtual QStringList childKeys(const QString &path, CloudError *error) = 0;
    // Atomic: every entry (path relative to base -> value) or none.
    virtual CloudError update(const QString &base, const QVariantMap &values) = 0;
    // Atomic read-modify-write of one node: no other writer, in this process or another, comes
    // between the read given to `change` and the write of what it returns (nullopt: no write).
    // *stored is what the node holds afterwards.
    virtual CloudError transact(const QString &path,
        const std::function<std::optional<QVariant>(const QVariant &current)> &change, QVariant *stored)
        = 0;
    // The change feed: a position, and what was written after one.
    virtual qint64 lastChange() = 0;
    virtual QStringList changesSince(qint64 after, qint64 *latest, bool *complete) = 0;
    // The local files that every write changes, so that a client can be told of other writers'
    // changes instead of looking for them often; empty when there are none to watch.
    virtual QStringList changedFiles() const { return {}; }
};

} // namespace platform::cloud
