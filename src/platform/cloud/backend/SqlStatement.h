#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;

namespace platform::cloud {

// One prepared statement that is run many times, counting the work it does: runs, rows stepped
// through, and SQLite's virtual-machine steps (machine work that does not depend on the disk or
// its cache).
class SqlStatement
{
public:
    struct Counters
    {
        qint64 statements = 0;
        qint64 rowsRead = 0;
        qint64 vmSteps = 0;
    };

    // The SQLite connection under a Qt connection, for the few loops that read rows by the million
    // and cannot afford a variant per value; nullptr when it is not an open SQLite connection.
    static sqlite3 *connectionHandle(const QSqlDatabase &db);

    SqlStatement() = default;
    bool prepare(const QSqlDatabase &db, const QString &sql, Counters *counters);
    // Binds positional values and runs. False on error (lastError() says why).
    bool run(std::initializer_list<QVariant> values = {});
    // Steps to the next row (counted).
    bool next();
    QVariant value(int column) const { return query_.value(column); }
    QVariant lastInsertId() const { return query_.lastInsertId(); }
    // Ends the run: frees the statement's locks and adds its VM steps to the counters.
    void finish();
    QString lastError() const;
    void clear() { query_ = QSqlQuery(); }

private:
    QSqlQuery query_;
    Counters *counters_ = nullptr;
};

} // namespace platform::cloud
