/*
 * Opens one SQLite file through Qt's SQL module under a connection name of its own. It sets
 * write-ahead logging, a busy timeout and full syncing before running the caller's schema, and
 * drops the connection when the object is destroyed. db() only yields a usable connection after
 * open() has succeeded.
 */
#include "platform/cloud/backend/HostedSqlite.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace platform::cloud {
namespace {

QString nextConnectionName()
{
    // Shared by every instance and incremented atomically, so two objects, even on different
    // threads, never register the same connection name.
    static QAtomicInt counter;
    return QStringLiteral("hosted-sqlite-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

HostedSqlite::~HostedSqlite()
{
    if (connection_.isEmpty())
        return;
    {
        // The handle lives in its own block so that it is released before removeDatabase(), which
        // Qt warns about while a copy of the connection is still alive.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool HostedSqlite::open(const QString &filePath, const QStringList &schema, bool ownerOnly)
{
    path_ = filePath;
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    if (ownerOnly && !QFileInfo::exists(filePath)) {
        // Created empty and owner-only before SQLite writes anything into it.
        QFile f(filePath);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    if (ownerOnly)
        QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    connection_ = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        error_ = db.lastError().text();
        return false;
    }
    QStringList statements
        = { QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA busy_timeout=5000"),
              // An acknowledged write (an account, a stored file's record) must survive a power cut.
              QStringLiteral("PRAGMA synchronous=FULL") };
    statements += schema;
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        // The first failing statement stops the run and closes the file, which leaves isOpen()
        // false with that statement's error.
        if (!q.exec(sql)) {
            error_ = q.lastError().text();
            db.close();
            return false;
        }
    }
    open_ = true;
    return true;
}

QSqlDatabase HostedSqlite::db() const
{
    return QSqlDatabase::database(connection_, false);
}

} // namespace platform::cloud
