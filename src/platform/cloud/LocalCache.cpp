#include "platform/cloud/LocalCache.h"

#include "platform/app/Log.h"
#include "platform/cloud/backend/TreeRows.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace platform::cloud {

namespace {

CloudError sqlError(const QSqlQuery &q)
{
    return CloudError::make(
        CloudError::WriteFailed, QStringLiteral("local copy: %1").arg(q.lastError().text()));
}

} // namespace

QString LocalCache::fileNameIn(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("cloud-cache.sqlite"));
}

CloudError LocalCache::open(const QString &file)
{
    if (file != QLatin1String(":memory:"))
        QDir().mkpath(QFileInfo(file).absolutePath());
    // A private copy: no other process reads its change log, and the counters are the backend's.
    TreeStore::Options options;
    options.logChanges = false;
    options.keepCounters = false;
    if (CloudError err = store_.openFile(file, options))
        return err;
    QSqlQuery q(store_.connection());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS known (path TEXT PRIMARY KEY) WITHOUT ROWID"))
        || !q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pending (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "base TEXT NOT NULL, body BLOB NOT NULL)"))
        || !q.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS keylists (path TEXT PRIMARY KEY, keys TEXT NOT NULL) "
                           "WITHOUT ROWID"))) {
        const CloudError err = sqlError(q);
        store_.close();
        return err;
    }
    return {};
}

QVariant LocalCache::value(const QString &path) const
{
    return store_.value(path);
}

bool LocalCache::isKnown(const QString &path) const
{
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("SELECT 1 FROM known WHERE path = ?"));
    for (QString p = path;; p = TreePath::parent(p)) {
        q.bindValue(0, p);
        if (q.exec() && q.next())
            return true;
        if (p == QLatin1String("/"))
            return false;
    }
}

std::optional<QStringList> LocalCache::childKeys(const QString &path) const
{
    if (auto stored = storedKeys(path))
        return stored;
    if (!isKnown(path))
        return std::nullopt;
    return store_.childKeys(path);
}

// A key list is stored as its keys each after a "/", which no key may hold ("/" alone: no keys).
std::optional<QStringList> LocalCache::storedKeys(const QString &path) const
{
    if (lastKeys_ && lastKeys_->first == path)
        return lastKeys_->second;
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("SELECT keys FROM keylists WHERE path = ?"));
    q.addBindValue(path);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

CloudError LocalCache::storeKeys(const QString &path, const QStringList &keys)
{
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO keylists (path, keys) VALUES (?, ?)"));
    q.addBindValue(path);
    const QStringList ordered = ChildOrder::sorted(keys);
    QString text = QStringLiteral("/");
    text += ordered.join(QLatin1Char('/'));
    q.addBindValue(text);
    lastKeys_.reset();
    if (!q.exec())
        return sqlError(q);
    // The list just written is the one read next (an observer of the keys is told at once).
    lastKeys_.emplace(path, ordered);
    return {};
}

CloudError LocalCache::refreshKeyLists(const QString &path)
{
    lastKeys_.reset();
    QSqlQuery q(store_.connection());
    if (path == QLatin1String("/")) {
        q.prepare(QStringLiteral("DELETE FROM keylists"));
    } else {
        const TreeRows::Range range = TreeRows::below(path);
        q.prepare(QStringLiteral("DELETE FROM keylists WHERE path = ? OR (path > ? AND path < ?)"));
        q.addBindValue(path);
        q.addBindValue(range.low);
        q.addBindValue(range.high);
    }
    if (!q.exec())
        return sqlError(q);
    if (path == QLatin1String("/"))
        return {};
    // Walk up: each list above learns whether the child holding `path` still exists. A child
    // that has no rows left is gone only when its whole node is held; otherwise the backend may
    // still have more of it, and the list keeps it until the backend says otherwise.
    QString child = path;
    for (QString up = TreePath::parent(path);; child = up, up = TreePath::parent(up)) {
        if (auto keys = storedKeys(up)) {
            const QString key = TreePath::lastKey(child);
            const bool exists = store_.hasRowsAt(child);
            bool changed = false;
            if (exists && !keys->contains(key)) {
                keys->append(key);
                changed = true;
            } else if (!exists && keys->contains(key) && isKnown(child)) {
                keys->removeAll(key);
                changed = true;
            }
            if (changed) {
                if (CloudError err = storeKeys(up, *keys))
                    return err;
            }
        }
        if (up == QLatin1String("/"))
            return {};
    }
}

CloudError LocalCache::markKnown(const QString &path)
{
    // What lies below a known path is known with it; its own entries would only slow the look-up.
    const TreeRows::Range range = TreeRows::below(path);
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("DELETE FROM known WHERE path > ? AND path < ?"));
    q.addBindValue(range.low);
    q.addBindValue(range.high);
    if (!q.exec())
        return sqlError(q);
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO known (path) VALUES (?)"));
    q.addBindValue(path);
    if (!q.exec())
        return sqlError(q);
    return {};
}

CloudError LocalCache::commit()
{
    CloudError err = store_.commit();
    if (err) // the transaction was rolled back
        lastKeys_.reset();
    return err;
}

void LocalCache::rollback()
{
    // What was written in the transaction is gone, and so is the list remembered from it.
    lastKeys_.reset();
    store_.rollback();
}

qint64 LocalCache::applyLocal(const PendingWrite &write, CloudError *error)
{
    auto fail = [&](const CloudError &e) {
        rollback();
        if (error)
            *error = e;
        return qint64(0);
    };
    if (CloudError err = store_.begin())
        return fail(err);
    if (CloudError err = store_.update(write.base, write.values))
        return fail(err);
    for (const QString &p : write.paths()) {
        if (CloudError err = markKnown(p))
            return fail(err);
    }
    for (const QString &p : write.paths()) {
        if (CloudError err = refreshKeyLists(p))
            return fail(err);
    }
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("INSERT INTO pending (base, body) VALUES (?, ?)"));
    q.addBindValue(write.base);
    q.addBindValue(write.encode());
    if (!q.exec())
        return fail(sqlError(q));
    const qint64 id = q.lastInsertId().toLongLong();
    if (CloudError err = commit())
        return fail(err);
    return id;
}

CloudError LocalCache::replaceFromServer(const QString &path, const QVariant &value)
{
    if (CloudError err = store_.begin())
        return err;
    CloudError err = store_.set(path, value);
    if (!err)
        err = reapplyOver(path);
    if (!err)
        err = markKnown(path);
    if (!err)
        err = refreshKeyLists(path);
    if (err) {
        rollback();
        return err;
    }
    return commit();
}

CloudError LocalCache::replaceKeysFromServer(const QString &path, const QStringList &keys)
{
    const QList<PendingWrite> waiting = pending();
    QStringList below;
    for (const PendingWrite &w : waiting) {
        for (const QString &p : w.paths()) {
            // A waiting write of the node itself or above: the rows already say what this client
            // shows there, and the backend's list is not news yet.
            if (TreePath::isAncestorOrSelf(p, path))
                return {};
            if (TreePath::isAncestorOrSelf(path, p))
                below.append(p);
        }
    }
    if (CloudError err = store_.begin())
        return err;
    CloudError err = storeKeys(path, keys);
    for (const QString &p : below) {
        if (!err)
            err = refreshKeyLists(p);
    }
    if (err) {
        rollback();
        return err;
    }
    return commit();
}

// Puts back, in queue order, what the waiting writes say about `path`: an entry below it as written,
// an entry above it only for the part that falls on `path` (the rest of that entry may since have
// been overwritten by a later write elsewhere).
CloudError LocalCache::reapplyOver(const QString &path)
{
    for (const PendingWrite &w : pending()) {
        for (auto it = w.values.cbegin(); it != w.values.cend(); ++it) {
            const QString full = TreePath::append(w.base, it.key());
            CloudError err;
            if (TreePath::isAncestorOrSelf(path, full)) {
                err = store_.set(full, it.value());
            } else if (TreePath::isAncestorOrSelf(full, path)) {
                const QString below = path.mid(full == QLatin1String("/") ? 0 : full.size());
                err = store_.set(path, TreeValue::at(it.value(), *TreePath::split(below)));
            }
            if (err)
                return err;
        }
    }
    return {};
}

QList<PendingWrite> LocalCache::pending() const
{
    QList<PendingWrite> list;
    QSqlQuery q(store_.connection());
    if (!q.exec(QStringLiteral("SELECT id, base, body FROM pending ORDER BY id")))
        return list;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (auto w = PendingWrite::decode(id, q.value(1).toString(), q.value(2).toByteArray()))
            list.append(*w);
        else
            qCWarning(lcCloud) << "dropping an unreadable waiting write" << id;
    }
    return list;
}

std::optional<PendingWrite> LocalCache::firstPending()
{
    QSqlQuery q(store_.connection());
    while (q.exec(QStringLiteral("SELECT id, base, body FROM pending ORDER BY id LIMIT 1")) && q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (auto w = PendingWrite::decode(id, q.value(1).toString(), q.value(2).toByteArray()))
            return w;
        // A damaged entry cannot be sent; keeping it would block every write behind it.
        qCWarning(lcCloud) << "dropping an unreadable waiting write" << id;
        q.finish();
        dropPending(id);
    }
    return std::nullopt;
}

int LocalCache::pendingCount() const
{
    QSqlQuery q(store_.connection());
    if (q.exec(QStringLiteral("SELECT count(*) FROM pending")) && q.next())
        return q.value(0).toInt();
    return 0;
}

void LocalCache::dropPending(qint64 id)
{
    QSqlQuery q(store_.connection());
    q.prepare(QStringLiteral("DELETE FROM pending WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        qCWarning(lcCloud) << "cannot drop a sent write from the local queue:" << q.lastError().text();
}

} // namespace platform::cloud
