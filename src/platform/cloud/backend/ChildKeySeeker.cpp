#include "platform/cloud/backend/ChildKeySeeker.h"

#include "platform/cloud/backend/TreePath.h"

#include "platform/cloud/backend/TreeRows.h"

#include <sqlite3.h>

namespace platform::cloud {

namespace {

// One statement, finalized when it goes.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

bool seek(sqlite3_stmt *after, sqlite3_stmt *from, const QString &normalized, QStringList *keys,
    SqlStatement::Counters *counters, QString *error);

} // namespace

bool ChildKeySeeker::keys(sqlite3 *db, const QString &normalized, QStringList *keys,
    SqlStatement::Counters *counters, QString *error)
{
    keys->clear();
    if (!db) {
        *error = QStringLiteral("database not open");
        return false;
    }
    // No upper bound in the statements: the loop stops at the first row outside the node, which
    // saves a comparison in every seek.
    Statement after, from;
    if (sqlite3_prepare_v2(
            db, "SELECT path FROM nodes WHERE path > ?1 ORDER BY path LIMIT 1", -1, &after.handle, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(
               db, "SELECT path FROM nodes WHERE path >= ?1 ORDER BY path LIMIT 1", -1, &from.handle, nullptr)
            != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // One read transaction for all the seeks: each seek on its own would take and drop the
    // database's read snapshot, which costs about as much as the seek, and the keys would not all
    // come from one moment of the tree.
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    const bool ok = seek(after.handle, from.handle, normalized, keys, counters, error);
    if (ownTransaction)
        sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ok)
        keys->clear();
    return ok;
}

namespace {

bool seek(sqlite3_stmt *after, sqlite3_stmt *from, const QString &normalized, QStringList *keys,
    SqlStatement::Counters *counters, QString *error)
{
    const TreeRows::Range range = TreeRows::below(normalized);
    const QByteArray prefix = normalized == QLatin1String("/") ? QByteArrayLiteral("/") : range.low.toUtf8();
    QByteArray cursor = range.low.toUtf8();
    // A child is either one leaf row "<prefix>K" or the rows between "<prefix>K/" and "<prefix>K0".
    // After a leaf the next candidate is the next row; after a map, the first row at or past
    // "<prefix>K0" (which may itself be a sibling's row). Siblings that extend K with a character
    // sorting before '/' ("K-2") come between the two and are met in their turn.
    sqlite3_stmt *stmt = after;
    for (;;) {
        sqlite3_bind_text(stmt, 1, cursor.constData(), int(cursor.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (counters) {
            ++counters->statements;
            if (rc == SQLITE_ROW)
                ++counters->rowsRead;
        }
        QByteArrayView row;
        if (rc == SQLITE_ROW)
            row = QByteArrayView(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        // Past the node's last row (the first row of whatever follows it), or past the last row.
        if (rc != SQLITE_ROW || !row.startsWith(prefix)) {
            if (counters)
                counters->vmSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
            sqlite3_reset(stmt);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                return true;
            *error = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
        const qsizetype slash = row.indexOf('/', prefix.size());
        const QByteArrayView key
            = row.sliced(prefix.size(), (slash < 0 ? row.size() : slash) - prefix.size());
        keys->append(TreePath::fromUtf8(key));
        // The row's text lives until the reset, and the cursor is bound until then too.
        QByteArray next;
        if (slash < 0) {
            next = row.toByteArray();
        } else {
            next.reserve(prefix.size() + key.size() + 1);
            next.append(prefix).append(key).append('0');
        }
        if (counters)
            counters->vmSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
        sqlite3_reset(stmt);
        cursor = std::move(next);
        stmt = slash < 0 ? after : from;
    }
}

} // namespace

} // namespace platform::cloud
