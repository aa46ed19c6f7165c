/*
 * Wraps one QSqlQuery that is prepared once and run many times. Each run and each row stepped is
 * added to a Counters block the caller owns, and finish adds SQLite's virtual-machine step count.
 * prepare must come first, then run, next and value for each use, and finish ends each run.
 */
#include "platform/cloud/backend/SqlStatement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <sqlite3.h>

namespace platform::cloud {

namespace {

sqlite3_stmt *statementHandle(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    // Qt's SQLite driver exposes the statement as a variant typed "sqlite3_stmt*"; any other
    // handle gives nullptr, and finish then skips the step count.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

sqlite3 *SqlStatement::connectionHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool SqlStatement::prepare(const QSqlDatabase &db, const QString &sql, Counters *counters)
{
    counters_ = counters;
    query_ = QSqlQuery(db);
    query_.setForwardOnly(true);
    return query_.prepare(sql);
}

bool SqlStatement::run(std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant &v : values)
        query_.bindValue(i++, v);
    if (counters_)
        ++counters_->statements;
    return query_.exec();
}

bool SqlStatement::next()
{
    if (!query_.next())
        return false;
    if (counters_)
        ++counters_->rowsRead;
    return true;
}

void SqlStatement::finish()
{
    if (counters_) {
        if (sqlite3_stmt *stmt = statementHandle(query_))
            counters_->vmSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    query_.finish();
}

QString SqlStatement::lastError() const
{
    return query_.lastError().text();
}

} // namespace platform::cloud
