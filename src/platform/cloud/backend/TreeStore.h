#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/backend/ChildOrder.h"
#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeValue.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform::cloud {

// The hosted tree kept in one SQLite file (WAL mode, busy timeout), one row per leaf, indexed by
// path: reading a subtree is a range scan on its path prefix and writing one leaf touches a handful
// of rows, however large the tree. Several processes may open the same file; every write appends
// the written path to a change log that the others poll.
//
//   TreeStore store;
//   if (auto err = store.open(hostedDir)) ...;           // <hostedDir>/database.sqlite
//   QVariant v = store.value("/Servicio/ACME");          // QVariantMap, leaf, or invalid
//   store.set("/Version", QStringLiteral("1.2"));
//   store.update("/Users/u1", {{"Nombre", "Ana"}, {"Folio/Ultimo", 7}});
//   store.remove("/QRDatabase/abc");
//
// Paths are literal ("a//b" is "/a/b"); a path with an invalid key gives CloudError::InvalidPath and
// changes nothing. All calls run on the thread that opened the store.
class TreeStore
{
public:
    struct Options
    {
        bool logChanges = true; // a private cache has no readers to tell
        int busyTimeoutMs = 5000; // how long a write waits for another process's transaction
        // A commit returns once it is on the disk, so an acknowledged write survives a power cut and
        // not only a killed process. Off only to measure what that costs.
        bool durableCommits = true;
        // Moves the statistics counters with every write that touches a service entry
        // (ServiceCounters); the hosted tree keeps them, a private copy of it does not.
        bool keepCounters = true;
        // Refuses, with Conflict and nothing written, a set or update (at the root too) that would
        // give a service entry of one technician another "ID" or another sheet (EntryOwners). The
        // hosted tree the application writes through holds its entries so; an administrator's
        // store (cloudctl) and a private copy do not. setChildren, the administrator's restore, is
        // not held to it.
        bool keepEntryOwners = false;
    };

    // Work counters, independent of the disk: statements run, rows stepped through by our own
    // queries, and SQLite's virtual-machine steps when the library exposes them.
    struct Stats
    {
        qint64 statements = 0;
        qint64 rowsRead = 0;
        qint64 vmSteps = 0;
    };

    TreeStore();
    ~TreeStore();
    TreeStore(const TreeStore &) = delete;
    TreeStore &operator=(const TreeStore &) = delete;

    static QString fileNameIn(const QString &dir); // <dir>/database.sqlite

    // Opens (creating the directory and file when needed) <dir>/database.sqlite.
    CloudError open(const QString &dir);
    CloudError open(const QString &dir, const Options &options);
    // Opens a given file; ":memory:" keeps the tree in memory, for this store alone.
    CloudError openFile(const QString &file, const Options &options);
    void close();
    bool isOpen() const;
    QString fileName() const;

    // The value at path: a QVariantMap for an inner node, QString/bool/qint64/double for a leaf,
    // invalid when absent (or on error, then *error says why).
    QVariant value(const QString &path, CloudError *error = nullptr) const;
    bool exists(const QString &path) const;
    // The keys of path's children in ChildOrder, without reading what lies below them: one index
    // seek per child (to the first row under the path, then past that child's rows), so the cost
    // follows the number of children, not the size of their subtrees. Empty for a leaf or an absent
    // node.
    QStringList childKeys(const QString &path, CloudError *error = nullptr) const;
    // True when some row lies at path or below it (one index seek).
    bool hasRowsAt(const QString &path) const;

    // Replaces the node at path; an invalid value or an empty map deletes it.
    CloudError set(const QString &path, const QVariant &value);
    // Replaces several paths relative to basePath in one atomic step. Keys of `values` are relative
    // paths ("Equipos/S1/Marca"); two of them may not contain one another.
    CloudError update(const QString &basePath, const QVariantMap &values);
    CloudError remove(const QString &path);

    // Hands over the children of a value one at a time: false when there are none left, or when
    // one could not be read (then with *error set).
    using ChildSource = std::function<bool(QString *key, QVariant *value, CloudError *error)>;
    // The same as set(path, <the map of what next() hands over>; a later key wins), in one
    // transaction, but holding one child's value at a time (and, while counting out what is
    // replaced, one old child at a time): restoring a tree of hundreds of megabytes takes little
    // more memory than one of its companies.
    CloudError setChildren(const QString &path, const ChildSource &next);

    // Groups several writes into one transaction (set/update/remove join it instead of opening
    // their own). Companions that keep their own tables in the same file use connection().
    CloudError begin();
    CloudError commit();
    void rollback();
    QSqlDatabase connection() const;

    // The change log: the newest sequence number, and the normalized paths written after `after`
    // (in order, repeats removed). *complete is false when old entries were already pruned, and the
    // reader must then treat everything as changed.
    qint64 lastChange() const;
    QStringList changesSince(qint64 after, qint64 *latest, bool *complete = nullptr) const;

    Stats stats() const;
    void resetStats();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform::cloud
