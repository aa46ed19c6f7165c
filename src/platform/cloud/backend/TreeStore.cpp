#include "platform/cloud/backend/TreeStore.h"

#include "platform/cloud/backend/ChildKeySeeker.h"
#include "platform/cloud/backend/EntryOwners.h"
#include "platform/cloud/backend/ServiceCounters.h"
#include "platform/cloud/backend/ServiceEntryLayout.h"
#include "platform/cloud/backend/SqlStatement.h"
#include "platform/cloud/backend/TreeRows.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <set>

namespace platform::cloud {

namespace {

QAtomicInteger<quint64> connectionCounter;

// Writes kept in the log: a reader that falls further behind re-reads what it watches.
constexpr qint64 changesKept = 4096;
constexpr qint64 pruneEvery = 256;
// More changed writes than this and a reader is better off re-reading everything.
constexpr int changesListed = 2048;

CloudError invalidPath(const QString &why)
{
    return CloudError::make(CloudError::InvalidPath, why);
}

// The normalized form of a path to read. nullopt, with *error set when asked for, when the path is
// not one or the store is not open.
std::optional<QString> readablePath(const QString &path, bool open, CloudError *error)
{
    if (error)
        *error = {};
    QString why;
    auto normalized = TreePath::normalize(path, &why);
    if (!normalized) {
        if (error)
            *error = invalidPath(why);
        return std::nullopt;
    }
    if (!open) {
        if (error)
            *error = CloudError::make(CloudError::Unavailable, QStringLiteral("database not open"));
        return std::nullopt;
    }
    return normalized;
}

} // namespace

struct TreeStore::Private
{
    QString connectionName;
    QString fileName;
    Options options;
    int batchDepth = 0;
    SqlStatement::Counters counters;

    SqlStatement selectLeaf, selectRange, selectAll, seekAfter;
    SqlStatement deleteLeaf, deleteRange, deleteAll, insertLeaf;
    SqlStatement insertChange, lastChange, firstChange, changesAfter, pruneChanges;
    SqlStatement selectNode, probeNode, counterAdd;

    QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }
    bool exec(const QString &sql, QString *error);
    CloudError writeNode(const QString &path, const QVariant &value, bool absent);
    CloudError deleteLeavesAbove(const QString &path);
    CloudError logWritten(const QStringList &paths);
    QVariant readNode(const QString &path, CloudError *error);
    CloudError moveCounters(const ServiceCounters::Deltas &deltas, QStringList *written);
    CloudError fail(SqlStatement &st);
};

bool TreeStore::Private::exec(const QString &sql, QString *error)
{
    QSqlQuery q(db());
    ++counters.statements;
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

CloudError TreeStore::Private::fail(SqlStatement &st)
{
    const QString why = st.lastError();
    st.finish();
    return CloudError::make(CloudError::WriteFailed, QStringLiteral("database write failed: %1").arg(why));
}

// Replaces one node: its own row and every row below it go, a leaf above it goes (a node is either a
// leaf or a map, never both), then the new leaves come in. `absent`: the caller has just read the
// node and found no row at path or below it, so there is nothing of it to delete.
CloudError TreeStore::Private::writeNode(const QString &path, const QVariant &value, bool absent)
{
    if (path == QLatin1String("/")) {
        if (TreeValue::isLeaf(value))
            return invalidPath(QStringLiteral("the root cannot hold a single value"));
        if (!deleteAll.run())
            return fail(deleteAll);
        deleteAll.finish();
    } else {
        if (!absent) {
            if (!deleteLeaf.run({ path }))
                return fail(deleteLeaf);
            deleteLeaf.finish();
            const TreeRows::Range range = TreeRows::below(path);
            if (!deleteRange.run({ range.low, range.high }))
                return fail(deleteRange);
            deleteRange.finish();
        }
        if (value.isValid()) {
            if (CloudError err = deleteLeavesAbove(path))
                return err;
        }
    }
    bool ok = true;
    TreeRows::flatten(path, value, [&](const QString &leafPath, const QVariant &leaf) {
        if (!ok)
            return;
        const TreeRows::Stored stored = TreeRows::store(leaf);
        ok = insertLeaf.run({ leafPath, stored.kind, stored.value });
        if (ok)
            insertLeaf.finish();
    });
    if (!ok)
        return fail(insertLeaf);
    return {};
}

// A node is either a leaf or a map: a leaf above a path written gives way to the map.
CloudError TreeStore::Private::deleteLeavesAbove(const QString &path)
{
    for (QString up = TreePath::parent(path); up != QLatin1String("/"); up = TreePath::parent(up)) {
        if (!deleteLeaf.run({ up }))
            return fail(deleteLeaf);
        deleteLeaf.finish();
    }
    return {};
}

namespace {

// Appends a JSON string literal of a path to out (keys may hold '"' and '\\').
void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = begin + text.size();
    const char16_t *plain = begin;
    for (const char16_t *c = begin; c != end; ++c) {
        if (*c == u'"' || *c == u'\\') {
            out.append(reinterpret_cast<const QChar *>(plain), c - plain);
            out += QLatin1Char('\\');
            plain = c;
        }
    }
    out.append(reinterpret_cast<const QChar *>(plain), end - plain);
    out += QLatin1Char('"');
}

} // namespace

// The node at path in one range read: its own row, or the rows below it. Rows of siblings whose
// key extends this one with a character sorting before '/' ("K-2" after "K") are left out.
QVariant TreeStore::Private::readNode(const QString &path, CloudError *error)
{
    const TreeRows::Range range = TreeRows::below(path);
    // Most nodes read before a write are absent (a new entry): one cheap probe answers for them.
    if (!probeNode.run({ path, range.high })) {
        *error = CloudError::make(CloudError::Unavailable, probeNode.lastError());
        probeNode.finish();
        return {};
    }
    const bool any = probeNode.next();
    probeNode.finish();
    if (!any)
        return {};
    if (!selectNode.run({ path, range.high })) {
        *error = CloudError::make(CloudError::Unavailable, selectNode.lastError());
        selectNode.finish();
        return {};
    }
    TreeRows::Builder builder(path);
    QVariant leaf;
    while (selectNode.next()) {
        const QString row = selectNode.value(0).toString();
        const QVariant v = TreeRows::load(selectNode.value(1).toInt(), selectNode.value(2));
        if (row == path)
            leaf = v;
        else if (row.startsWith(range.low))
            builder.add(row, v);
    }
    selectNode.finish();
    return leaf.isValid() ? leaf : builder.take();
}

// Adds the deltas to their counters (an unreadable or absent counter counts from 0, none goes below
// 0) and appends the nodes of the counters written to *written, for the change log. One statement for
// each distinct delta (a single one for a new entry): it inserts the counters that are absent and
// does the arithmetic on the ones that are there, so nothing is read beforehand. The paths go over
// as one JSON array in UTF-8, the database's own encoding.
CloudError TreeStore::Private::moveCounters(const ServiceCounters::Deltas &deltas, QStringList *written)
{
    std::map<qint64, QString> byDelta;
    QString lastNode;
    for (const auto &[path, delta] : deltas) {
        if (delta == 0)
            continue;
        QString &paths = byDelta[delta];
        if (paths.isEmpty())
            paths.reserve(64 * int(deltas.size()));
        paths += paths.isEmpty() ? QLatin1Char('[') : QLatin1Char(',');
        appendJsonString(paths, path);
        // The counters come in path order, so those of one logged node follow one another.
        if (!lastNode.isEmpty() && path.startsWith(lastNode) && path.size() > lastNode.size()
            && path.at(lastNode.size()) == QLatin1Char('/'))
            continue;
        lastNode = ServiceCounters::changeNodeOf(path);
        if (!written->contains(lastNode))
            written->append(lastNode);
    }
    for (auto &[delta, paths] : byDelta) {
        paths += QLatin1Char(']');
        // An absent counter starts from 0, and so does one that is not a count ("" included).
        if (!counterAdd.run({ QString::number(std::max<qint64>(0, delta)), paths.toUtf8(), delta }))
            return fail(counterAdd);
        counterAdd.finish();
    }
    return {};
}

// Appends the written paths to the change log as one row: a write is one change, however many
// paths it names. They are joined by line feeds, which no key may hold.
CloudError TreeStore::Private::logWritten(const QStringList &paths)
{
    if (!options.logChanges || paths.isEmpty())
        return {};
    if (!insertChange.run({ paths.size() == 1 ? paths.constFirst() : paths.join(QLatin1Char('\n')) }))
        return fail(insertChange);
    const qint64 seq = insertChange.lastInsertId().toLongLong();
    insertChange.finish();
    if (seq % pruneEvery == 0) {
        if (!pruneChanges.run({ seq - changesKept }))
            return fail(pruneChanges);
        pruneChanges.finish();
    }
    return {};
}

TreeStore::TreeStore()
    : d(std::make_unique<Private>())
{ }

TreeStore::~TreeStore()
{
    close();
}

QString TreeStore::fileNameIn(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("database.sqlite"));
}

CloudError TreeStore::open(const QString &dir)
{
    return open(dir, Options {});
}

CloudError TreeStore::open(const QString &dir, const Options &options)
{
    if (dir.isEmpty())
        return CloudError::make(CloudError::Unavailable, QStringLiteral("no hosted directory"));
    if (!QDir().mkpath(dir))
        return CloudError::make(CloudError::Unavailable, QStringLiteral("cannot create %1").arg(dir));
    return openFile(fileNameIn(dir), options);
}

CloudError TreeStore::openFile(const QString &file, const Options &options)
{
    close();
    d->options = options;
    d->fileName = file;
    d->connectionName = QStringLiteral("treestore-%1").arg(++connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
        if (!db.open()) {
            const QString why = db.lastError().text();
            close();
            return CloudError::make(
                CloudError::Unavailable, QStringLiteral("cannot open %1: %2").arg(file, why));
        }
    }
    QString why;
    const bool memory = file == QLatin1String(":memory:");
    const bool ok = (memory || d->exec(QStringLiteral("PRAGMA journal_mode=WAL"), &why))
        && d->exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(options.busyTimeoutMs), &why)
        && d->exec(options.durableCommits ? QStringLiteral("PRAGMA synchronous=FULL")
                                          : QStringLiteral("PRAGMA synchronous=NORMAL"),
            &why)
        && d->exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                           "value) WITHOUT ROWID"),
            &why)
        && d->exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "path TEXT NOT NULL)"),
            &why);
    if (!ok) {
        close();
        return CloudError::make(
            CloudError::Unavailable, QStringLiteral("cannot prepare %1: %2").arg(file, why));
    }
    const QSqlDatabase db = d->db();
    SqlStatement::Counters *c = &d->counters;
    const bool prepared
        = d->selectLeaf.prepare(db, QStringLiteral("SELECT kind, value FROM nodes WHERE path = ?"), c)
        && d->selectRange.prepare(db,
            QStringLiteral("SELECT path, kind, value FROM nodes WHERE path > ? AND path < ? ORDER BY path"),
            c)
        && d->selectAll.prepare(db, QStringLiteral("SELECT path, kind, value FROM nodes ORDER BY path"), c)
        && d->seekAfter.prepare(
            db, QStringLiteral("SELECT path FROM nodes WHERE path > ? AND path < ? ORDER BY path LIMIT 1"), c)
        && d->deleteLeaf.prepare(db, QStringLiteral("DELETE FROM nodes WHERE path = ?"), c)
        && d->deleteRange.prepare(db, QStringLiteral("DELETE FROM nodes WHERE path > ? AND path < ?"), c)
        && d->deleteAll.prepare(db, QStringLiteral("DELETE FROM nodes"), c)
        && d->insertLeaf.prepare(
            db, QStringLiteral("INSERT INTO nodes (path, kind, value) VALUES (?, ?, ?)"), c)
        && d->insertChange.prepare(db, QStringLiteral("INSERT INTO changes (path) VALUES (?)"), c)
        && d->lastChange.prepare(db, QStringLiteral("SELECT max(seq) FROM changes"), c)
        && d->firstChange.prepare(db, QStringLiteral("SELECT min(seq) FROM changes"), c)
        && d->changesAfter.prepare(db,
            QStringLiteral("SELECT seq, path FROM changes WHERE seq > ? ORDER BY seq LIMIT %1")
                .arg(changesListed + 1),
            c)
        && d->pruneChanges.prepare(db, QStringLiteral("DELETE FROM changes WHERE seq <= ?"), c)
        && d->selectNode.prepare(db,
            QStringLiteral("SELECT path, kind, value FROM nodes WHERE path >= ? AND path < ? ORDER BY path"),
            c)
        && d->probeNode.prepare(
            db, QStringLiteral("SELECT 1 FROM nodes WHERE path >= ? AND path < ? LIMIT 1"), c)
        && d->counterAdd.prepare(db,
            QStringLiteral(
                "INSERT INTO nodes (path, kind, value) SELECT value, 0, ? FROM json_each(CAST(? AS TEXT)) "
                "WHERE true ON CONFLICT (path) DO UPDATE SET kind = 0, value = CAST(max(0, ? + CASE WHEN "
                "kind = 0 AND value NOT GLOB '*[^0-9]*' AND length(value) < 16 THEN CAST(value AS INTEGER) "
                "ELSE 0 END) AS TEXT)"),
            c);
    if (!prepared) {
        close();
        return CloudError::make(
            CloudError::Unavailable, QStringLiteral("cannot prepare statements on %1").arg(file));
    }
    return {};
}

void TreeStore::close()
{
    if (d->connectionName.isEmpty())
        return;
    for (SqlStatement *st :
        { &d->selectLeaf, &d->selectRange, &d->selectAll, &d->seekAfter, &d->deleteLeaf, &d->deleteRange,
            &d->deleteAll, &d->insertLeaf, &d->insertChange, &d->lastChange, &d->firstChange,
            &d->changesAfter, &d->pruneChanges, &d->selectNode, &d->probeNode, &d->counterAdd })
        st->clear();
    {
        QSqlDatabase db = d->db();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(d->connectionName);
    d->connectionName.clear();
    d->batchDepth = 0;
}

bool TreeStore::isOpen() const
{
    return !d->connectionName.isEmpty() && d->db().isOpen();
}

QString TreeStore::fileName() const
{
    return d->fileName;
}

QSqlDatabase TreeStore::connection() const
{
    return d->db();
}

QVariant TreeStore::value(const QString &path, CloudError *error) const
{
    const auto normalized = readablePath(path, isOpen(), error);
    if (!normalized)
        return {};
    const QString &p = *normalized;
    if (p != QLatin1String("/")) {
        if (!d->selectLeaf.run({ p })) {
            if (error)
                *error = CloudError::make(CloudError::Unavailable, d->selectLeaf.lastError());
            d->selectLeaf.finish();
            return {};
        }
        if (d->selectLeaf.next()) {
            const QVariant leaf = TreeRows::load(d->selectLeaf.value(0).toInt(), d->selectLeaf.value(1));
            d->selectLeaf.finish();
            return leaf;
        }
        d->selectLeaf.finish();
    }
    SqlStatement &scan = p == QLatin1String("/") ? d->selectAll : d->selectRange;
    const TreeRows::Range range = TreeRows::below(p);
    const bool ran = p == QLatin1String("/") ? scan.run() : scan.run({ range.low, range.high });
    if (!ran) {
        if (error)
            *error = CloudError::make(CloudError::Unavailable, scan.lastError());
        scan.finish();
        return {};
    }
    TreeRows::Builder builder(p);
    while (scan.next())
        builder.add(scan.value(0).toString(), TreeRows::load(scan.value(1).toInt(), scan.value(2)));
    scan.finish();
    return builder.take();
}

bool TreeStore::exists(const QString &path) const
{
    return value(path).isValid();
}

QStringList TreeStore::childKeys(const QString &path, CloudError *error) const
{
    const auto normalized = readablePath(path, isOpen(), error);
    if (!normalized)
        return {};
    QStringList keys;
    QString why;
    if (!ChildKeySeeker::keys(
            SqlStatement::connectionHandle(d->db()), *normalized, &keys, &d->counters, &why)) {
        if (error)
            *error = CloudError::make(CloudError::Unavailable, why);
        return {};
    }
    return ChildOrder::sorted(keys);
}

bool TreeStore::hasRowsAt(const QString &path) const
{
    const auto normalized = TreePath::normalize(path);
    if (!normalized || !isOpen())
        return false;
    bool any = false;
    if (*normalized != QLatin1String("/")) {
        if (d->selectLeaf.run({ *normalized }))
            any = d->selectLeaf.next();
        d->selectLeaf.finish();
        if (any)
            return true;
    }
    // Every row between "<path>/" and "<path>0" lies below path.
    const TreeRows::Range range = TreeRows::below(*normalized);
    if (d->seekAfter.run({ range.low, range.high }))
        any = d->seekAfter.next();
    d->seekAfter.finish();
    return any;
}

CloudError TreeStore::set(const QString &path, const QVariant &value)
{
    return update(path, QVariantMap { { QString(), value } });
}

CloudError TreeStore::remove(const QString &path)
{
    return set(path, QVariant());
}

CloudError TreeStore::update(const QString &basePath, const QVariantMap &values)
{
    QString why;
    const auto base = TreePath::normalize(basePath, &why);
    if (!base)
        return invalidPath(why);
    // Everything is checked before anything is written, so a bad entry leaves the tree untouched.
    std::vector<std::pair<QString, QVariant>> writes;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto rel = TreePath::split(it.key(), &why);
        if (!rel)
            return invalidPath(why);
        const QString full = TreePath::append(*base, rel->join(QLatin1Char('/')));
        QVariant v;
        if (!TreeValue::canonical(it.value(), &v, &why))
            return CloudError::make(
                CloudError::InvalidPath, QStringLiteral("invalid value at %1: %2").arg(full, why));
        for (const auto &[other, unused] : writes) {
            if (TreePath::related(other, full))
                return invalidPath(QStringLiteral("%1 and %2 overlap in one update").arg(other, full));
        }
        writes.emplace_back(full, v);
    }
    if (writes.empty())
        return {};
    if (CloudError err = begin())
        return err;
    const bool counters = d->options.keepCounters;
    const bool owners = d->options.keepEntryOwners;
    ServiceCounters::Deltas deltas;
    QStringList written;
    for (const auto &[full, v] : writes) {
        // The node whose entries the write may replace: the path itself when entries lie at or
        // below it, else the entry it lies inside. What the write replaces there is counted out
        // before it and what it leaves counted in after it, and the entries' owners are compared
        // on the same two readings. A whole tree is written with its counters as they are, but
        // its entries are held to their owners all the same; only "/Servicio" is read for that.
        std::optional<QString> scope;
        if (counters || owners) {
            if (full == QLatin1String("/"))
                scope = QStringLiteral("/Servicio");
            else if (ServiceEntryLayout::holdsEntries(full))
                scope = full;
            else
                scope = ServiceEntryLayout::entryContaining(full);
        }
        const bool counting = counters && scope && full != QLatin1String("/");
        const bool guarding = owners && scope;
        const bool atScope = scope && *scope == full;
        CloudError err;
        QVariant before;
        QVariant after;
        if (counting || guarding) {
            before = d->readNode(*scope, &err);
            if (counting)
                ServiceCounters::countEntries(*scope, before, -1, &deltas);
        }
        // A node just read as absent (a new entry) has nothing to delete.
        if (!err)
            err = d->writeNode(full, v, (counting || guarding) && atScope && !before.isValid());
        if (!err && (counting || guarding)) {
            if (atScope)
                after = v;
            else if (full == QLatin1String("/"))
                after = TreeValue::isMap(v) ? v.toMap().value(QStringLiteral("Servicio")) : QVariant();
            else
                after = d->readNode(*scope, &err);
            if (!err && counting)
                ServiceCounters::countEntries(*scope, after, 1, &deltas);
        }
        if (!err && guarding) {
            if (const auto refused = EntryOwners::refusal(*scope, before, after))
                err = CloudError::make(CloudError::Conflict,
                    refused->sameTechnician
                        ? QStringLiteral("the service entry %1 records another sheet").arg(refused->entry)
                        : QStringLiteral("the service entry %1 is another technician's").arg(refused->entry));
        }
        if (err) {
            rollback();
            return err;
        }
        written.append(full);
    }
    CloudError err = d->moveCounters(deltas, &written);
    if (!err)
        err = d->logWritten(written);
    if (err) {
        rollback();
        return err;
    }
    return commit();
}

CloudError TreeStore::setChildren(const QString &path, const ChildSource &next)
{
    QString why;
    const auto base = TreePath::normalize(path, &why);
    if (!base)
        return invalidPath(why);
    const QString &p = *base;
    QString key;
    QVariant child;
    CloudError error;
    // The children of an entry, or of a node inside one, make up one entry: counted as a whole.
    if (d->options.keepCounters && p != QLatin1String("/")
        && ServiceEntryLayout::entryContaining(TreePath::append(p, QStringLiteral("k")))) {
        QVariantMap whole;
        while (next(&key, &child, &error))
            whole.insert(key, child);
        return error ? error : set(p, whole);
    }
    const bool counting
        = d->options.keepCounters && p != QLatin1String("/") && ServiceEntryLayout::holdsEntries(p);
    if (CloudError err = begin())
        return err;
    auto failWith = [this](const CloudError &err) {
        rollback();
        return err;
    };
    ServiceCounters::Deltas deltas;
    auto countOut = [&](const QString &at) {
        CloudError err;
        const QVariant before = d->readNode(at, &err);
        ServiceCounters::countEntries(at, before, -1, &deltas);
        return err;
    };
    if (counting) {
        CloudError err;
        for (const QString &k : childKeys(p, &err)) {
            if (!err)
                err = countOut(TreePath::append(p, k));
        }
        if (err)
            return failWith(err);
    }
    if (CloudError err = d->writeNode(p, QVariant(), false))
        return failWith(err);
    QSet<QString> seen;
    bool any = false;
    while (next(&key, &child, &error)) {
        QVariant canonical;
        if (!TreeValue::canonical(QVariantMap { { key, child } }, &canonical, &why))
            return failWith(CloudError::make(
                CloudError::InvalidPath, QStringLiteral("invalid value at %1: %2").arg(p, why)));
        const QString at = TreePath::append(p, key);
        const QVariant v = canonical.toMap().value(key);
        // A key given again replaces what it was given before.
        const bool again = seen.contains(key);
        if (again && counting) {
            if (CloudError err = countOut(at))
                return failWith(err);
        }
        if (v.isValid() || again) {
            if (CloudError err = d->writeNode(at, v, !again))
                return failWith(err);
        }
        if (v.isValid()) {
            if (counting)
                ServiceCounters::countEntries(at, v, 1, &deltas);
            any = true;
        }
        seen.insert(key);
    }
    if (error)
        return failWith(error);
    if (any && p != QLatin1String("/")) {
        if (CloudError err = d->deleteLeavesAbove(p))
            return failWith(err);
    }
    QStringList written { p };
    CloudError err = d->moveCounters(deltas, &written);
    if (!err)
        err = d->logWritten(written);
    if (err)
        return failWith(err);
    return commit();
}

CloudError TreeStore::begin()
{
    if (!isOpen())
        return CloudError::make(CloudError::Unavailable, QStringLiteral("database not open"));
    if (d->batchDepth++ > 0)
        return {};
    QString why;
    // IMMEDIATE takes the write lock up front: a deferred transaction that later needs it can fail
    // at once when another process holds it, without the busy timeout helping.
    if (!d->exec(QStringLiteral("BEGIN IMMEDIATE"), &why)) {
        d->batchDepth = 0;
        return CloudError::make(CloudError::WriteFailed, QStringLiteral("database busy: %1").arg(why));
    }
    return {};
}

CloudError TreeStore::commit()
{
    if (d->batchDepth == 0)
        return {};
    if (--d->batchDepth > 0)
        return {};
    QString why;
    if (!d->exec(QStringLiteral("COMMIT"), &why)) {
        d->exec(QStringLiteral("ROLLBACK"), nullptr);
        return CloudError::make(CloudError::WriteFailed, QStringLiteral("commit failed: %1").arg(why));
    }
    return {};
}

void TreeStore::rollback()
{
    if (d->batchDepth == 0)
        return;
    d->batchDepth = 0;
    d->exec(QStringLiteral("ROLLBACK"), nullptr);
}

qint64 TreeStore::lastChange() const
{
    if (!isOpen() || !d->lastChange.run())
        return 0;
    const qint64 seq = d->lastChange.next() ? d->lastChange.value(0).toLongLong() : 0;
    d->lastChange.finish();
    return seq;
}

QStringList TreeStore::changesSince(qint64 after, qint64 *latest, bool *complete) const
{
    QStringList paths;
    bool whole = true;
    qint64 newest = after;
    if (isOpen() && d->firstChange.run()) {
        const qint64 first = d->firstChange.next() ? d->firstChange.value(0).toLongLong() : 0;
        d->firstChange.finish();
        if (first > after + 1)
            whole = false;
        if (d->changesAfter.run({ after })) {
            int count = 0;
            while (d->changesAfter.next()) {
                newest = d->changesAfter.value(0).toLongLong();
                if (++count > changesListed) {
                    whole = false;
                    break;
                }
                const QString row = d->changesAfter.value(1).toString();
                for (const QString &p : row.split(QLatin1Char('\n'))) {
                    if (!paths.contains(p))
                        paths.append(p);
                }
            }
            d->changesAfter.finish();
        }
        if (!whole)
            newest = std::max(newest, lastChange());
    }
    if (latest)
        *latest = newest;
    if (complete)
        *complete = whole;
    return paths;
}

TreeStore::Stats TreeStore::stats() const
{
    return { d->counters.statements, d->counters.rowsRead, d->counters.vmSteps };
}

void TreeStore::resetStats()
{
    d->counters = {};
}

} // namespace platform::cloud
