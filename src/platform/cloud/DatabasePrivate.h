#pragma once

// Internal state of Database, shared by its two source files. Not for use elsewhere.

#include "platform/cloud/ChangePoller.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseBackend.h"
#include "platform/cloud/LocalCache.h"
#include "platform/cloud/ObserverRegistry.h"

#include <QPointer>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace platform::cloud {

struct Database::Private
{
    struct WaitingCompletion
    {
        QPointer<QObject> context;
        bool given = false;
        Completion fn;
    };

    Options options;
    Seam seam;
    std::unique_ptr<DatabaseBackend> backend;
    LocalCache cache;
    // The device's copy exists but could not be read: writes may be waiting in it, unsent.
    bool cacheUnreadable = false;
    ObserverRegistry observers;
    ChangePoller *poller = nullptr;
    bool connected = false;
    bool filesOpen = false;
    bool filesDeferred = false; // the launch holds the files closed until its first frame
    bool workScheduled = false;
    bool retryScheduled = false;
    std::set<QString> dirty;
    bool dirtyAll = false;
    std::set<QString> reload;
    std::set<QString> keysReload; // key observations whose list the backend may have changed
    std::map<qint64, WaitingCompletion> completions;

    struct WaitingTransaction
    {
        QString path;
        TransactionUpdate update;
        TransactionCompletion completion;
        QPointer<QObject> context;
        bool given = false;
    };
    std::deque<WaitingTransaction> transactions;

    // The value the client can answer for path now: nullopt when the local copy has nothing whole
    // there (a read then waits for the backend).
    std::optional<QVariant> localValue(const QString &path) const;
    // The keys of path's children the client can answer for now: nullopt when the local copy holds
    // neither a key list nor the whole node there.
    std::optional<QStringList> localKeys(const QString &path) const;
};

} // namespace platform::cloud
