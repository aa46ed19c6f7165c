#include "platform/cloud/backend/ChildKeySeeker.h"

#include "platform/cloud/backend/TreeRows.h"

#include <sqlite3.h>

namespace platform::cloud {

ChildKeySeeker::~ChildKeySeeker()
{
    clear();
}

bool ChildKeySeeker::prepare(const QSqlDatabase &db, SqlStatement::Counters *counters)
{
    clear();
    counters_ = counters;
    sqlite3 *handle = SqlStatement::connectionHandle(db);
    if (!handle)
        return false;
    // No upper bound in the statements: the loop stops at the first row outside the node, which
    // saves a comparison in every seek.
    return sqlite3_prepare_v3(handle, "SELECT path FROM nodes WHERE path > ?1 ORDER BY path LIMIT 1", -1,
               SQLITE_PREPARE_PERSISTENT, &after_, nullptr)
        == SQLITE_OK
        && sqlite3_prepare_v3(handle, "SELECT path FROM nodes WHERE path >= ?1 ORDER BY path LIMIT 1", -1,
               SQLITE_PREPARE_PERSISTENT, &from_, nullptr)
        == SQLITE_OK;
}

void ChildKeySeeker::clear()
{
    sqlite3_finalize(after_);
    sqlite3_finalize(from_);
    after_ = from_ = nullptr;
}

bool ChildKeySeeker::keys(const QString &normalized, QStringList *keys, QString *error)
{
    keys->clear();
    if (!after_ || !from_) {
        *error = QStringLiteral("database not open");
        return false;
    }
    // One read transaction for all the seeks: each seek on its own would take and drop the
    // database's read snapshot, which costs about as much as the seek, and the keys would not all
    // come from one moment of the tree.
    sqlite3 *db = sqlite3_db_handle(after_);
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    const bool ok = seek(normalized, keys, error);
    sqlite3_clear_bindings(after_);
    sqlite3_clear_bindings(from_);
    if (ownTransaction)
        sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ok)
        keys->clear();
    return ok;
}

bool ChildKeySeeker::seek(const QString &normalized, QStringList *keys, QString *error)
{
    const TreeRows::Range range = TreeRows::below(normalized);
    const QByteArray prefix = normalized == QLatin1String("/") ? QByteArrayLiteral("/") : range.low.toUtf8();
    QByteArray cursor = range.low.toUtf8();
    // A child is either one leaf row "<prefix>K" or the rows between "<prefix>K/" and "<prefix>K0".
    // After a leaf the next candidate is the next row; after a map, the first row at or past
    // "<prefix>K0" (which may itself be a sibling's row). Siblings that extend K with a character
    // sorting before '/' ("K-2") come between the two and are met in their turn.
    sqlite3_stmt *seek = after_;
    for (;;) {
        sqlite3_bind_text(seek, 1, cursor.constData(), int(cursor.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(seek);
        if (counters_) {
            ++counters_->statements;
            if (rc == SQLITE_ROW)
                ++counters_->rowsRead;
        }
        QByteArrayView row;
        if (rc == SQLITE_ROW)
            row = QByteArrayView(
                reinterpret_cast<const char *>(sqlite3_column_text(seek, 0)), sqlite3_column_bytes(seek, 0));
        // Past the node's last row (the first row of whatever follows it), or past the last row.
        if (rc != SQLITE_ROW || !row.startsWith(prefix)) {
            if (counters_)
                counters_->vmSteps += sqlite3_stmt_status(seek, SQLITE_STMTSTATUS_VM_STEP, 1);
            sqlite3_reset(seek);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                return true;
            *error = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
        const qsizetype slash = row.indexOf('/', prefix.size());
        const QByteArrayView key
            = row.sliced(prefix.size(), (slash < 0 ? row.size() : slash) - prefix.size());
        keys->append(QString::fromUtf8(key));
        // The row's text lives until the reset, and the cursor is bound until then too.
        QByteArray next;
        if (slash < 0) {
            next = row.toByteArray();
        } else {
            next.reserve(prefix.size() + key.size() + 1);
            next.append(prefix).append(key).append('0');
        }
        if (counters_)
            counters_->vmSteps += sqlite3_stmt_status(seek, SQLITE_STMTSTATUS_VM_STEP, 1);
        sqlite3_reset(seek);
        cursor = std::move(next);
        seek = slash < 0 ? after_ : from_;
    }
}

} // namespace platform::cloud
