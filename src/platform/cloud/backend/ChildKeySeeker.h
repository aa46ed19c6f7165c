#pragma once

#include "platform/cloud/backend/SqlStatement.h"

#include <QString>
#include <QStringList>

namespace platform::cloud {

// The keys of a node's children in the rows' order, read by one index seek per child (to the first
// row under the node, then past each child's rows), so the cost follows the number of children and
// not the size of what lies below them. The seeks go straight through SQLite in UTF-8: for ten
// thousand companies, Qt's binding and result variants cost more than the seeks themselves.
//
// The statements live only for one listing: a statement left prepared on the connection would keep
// SQLite from closing it when Qt closes the database, and the connection would never be freed.
class ChildKeySeeker
{
public:
    // db: the connection; normalized: a normalized path. False, with *error, when a seek failed.
    static bool keys(sqlite3 *db, const QString &normalized, QStringList *keys,
        SqlStatement::Counters *counters, QString *error);
};

} // namespace platform::cloud
