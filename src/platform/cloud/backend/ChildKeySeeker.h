#pragma once

#include "platform/cloud/backend/SqlStatement.h"

#include <QString>
#include <QStringList>

struct sqlite3_stmt;

namespace platform::cloud {

// The keys of a node's children in the rows' order, read by one index seek per child (to the first
// row under the node, then past each child's rows), so the cost follows the number of children and
// not the size of what lies below them. The seeks go straight through SQLite in UTF-8: for ten
// thousand companies, Qt's binding and result variants cost more than the seeks themselves.
class ChildKeySeeker
{
public:
    ChildKeySeeker() = default;
    ~ChildKeySeeker();
    ChildKeySeeker(const ChildKeySeeker &) = delete;
    ChildKeySeeker &operator=(const ChildKeySeeker &) = delete;

    bool prepare(const QSqlDatabase &db, SqlStatement::Counters *counters);
    void clear();
    // normalized: a normalized path. False, with *error, when a seek failed.
    bool keys(const QString &normalized, QStringList *keys, QString *error);

private:
    bool seek(const QString &normalized, QStringList *keys, QString *error);

    sqlite3_stmt *after_ = nullptr; // the first row past a cursor
    sqlite3_stmt *from_ = nullptr; // the first row at or past a cursor
    SqlStatement::Counters *counters_ = nullptr;
};

} // namespace platform::cloud
