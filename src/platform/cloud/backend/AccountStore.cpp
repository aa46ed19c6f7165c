/*
 * Keeps accounts, an outbox table and session rows in one SQLite file through HostedSqlite,
 * creating the three tables when it opens. Each method first checks that the database opened and
 * returns Unavailable if not. A failed statement becomes WriteFailed with the driver's message.
 * E-mail look-ups go through EmailAddress::key, which the unique email_key column also holds, so
 * an address is unique by that key, not by its text as typed. Sessions are stored by a generic
 * hash of their secret; starting one can be tied to the current password hash, and a password
 * change deletes the account's sessions in the same transaction.
 */
#include "platform/cloud/backend/AccountStore.h"

#include "platform/cloud/backend/EmailAddress.h"
#include "platform/cloud/backend/RandomId.h"
#include "platform/cloud/backend/Sodium.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

namespace platform::cloud {
namespace {

// fromRow reads these by position, so the order here must stay uid, email, password_hash,
// verified, created.
const QString selectColumns
    = QStringLiteral("SELECT uid, email, password_hash, verified, created FROM accounts");

Account fromRow(const QSqlQuery &q)
{
    Account a;
    a.uid = q.value(0).toString();
    a.email = q.value(1).toString();
    // The hash goes in as Latin-1 text and comes back the same way, so the bytes round-trip
    // unchanged.
    a.passwordHash = q.value(2).toString().toLatin1();
    a.verified = q.value(3).toInt() != 0;
    // Written as ISO text with milliseconds, in UTC by create; text that fails to parse gives an
    // invalid QDateTime.
    a.created = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
    return a;
}

CloudError failed(const QSqlQuery &q)
{
    // Used for failed reads as well as writes, so a failed select also reports WriteFailed.
    return CloudError::make(CloudError::WriteFailed, q.lastError().text());
}

// What the store keeps of a session secret. The secret is 256 random bits, so a fast hash is
// enough: there is nothing to guess from it.
QString secretHash(const QString &secret)
{
    Sodium::ensureInitialised();
    const QByteArray bytes = secret.toUtf8();
    unsigned char hash[crypto_generichash_BYTES];
    // No key is given, so one secret always hashes to the same value; that is what lets
    // isLiveSession and endSession find its row by hash.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(bytes.constData()),
        quint64(bytes.size()), nullptr, 0);
    // Stored as lowercase hex, two characters per digest byte.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex());
}

} // namespace

AccountStore::AccountStore(const QString &hostedDir)
{
    // The UNIQUE email_key lets the database itself refuse a second account for one address key,
    // which create relies on when another process inserts first.
    sql_.open(hostedDir + QLatin1Char('/') + fileName(),
        { QStringLiteral("CREATE TABLE IF NOT EXISTS accounts ("
                         " uid TEXT PRIMARY KEY,"
                         " email TEXT NOT NULL,"
                         " email_key TEXT NOT NULL UNIQUE,"
                         " password_hash TEXT NOT NULL,"
                         " verified INTEGER NOT NULL DEFAULT 0,"
                         " created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS outbox ("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " kind TEXT NOT NULL,"
                           " address TEXT NOT NULL,"
                           " address_key TEXT NOT NULL,"
                           " token TEXT NOT NULL,"
                           " created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS sessions ("
                           " secret_hash TEXT PRIMARY KEY,"
                           " uid TEXT NOT NULL,"
                           " started TEXT NOT NULL)") },
        true);
}

CloudError AccountStore::unavailable() const
{
    return CloudError::make(
        CloudError::Unavailable, QStringLiteral("account store unavailable: %1").arg(sql_.errorString()));
}

CloudError AccountStore::create(
    const QString &email, const QByteArray &passwordHash, const QDateTime &created, Account *out)
{
    if (!isOpen())
        return unavailable();
    // byEmail reports two things: a found account means the address is taken; no account with
    // lookup set means the query failed, and that error is returned instead of creating.
    CloudError lookup;
    if (byEmail(email, &lookup))
        return CloudError::make(CloudError::EmailAlreadyInUse, QStringLiteral("address already in use"));
    if (lookup)
        return lookup;

    Account a;
    a.email = email;
    a.passwordHash = passwordHash;
    // All creation times are stored in UTC, so the ISO strings in one format sort by time in
    // all().
    a.created = created.toUTC();
    // A clash of two random 28-character identifiers is not expected, but costs only a retry.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new identifier for each attempt, so a clash is not repeated.
        a.uid = RandomId::userId();
        QSqlQuery q(database());
        q.prepare(QStringLiteral("INSERT INTO accounts (uid, email, email_key, password_hash, verified,"
                                 " created) VALUES (?, ?, ?, ?, 0, ?)"));
        q.addBindValue(a.uid);
        q.addBindValue(email);
        q.addBindValue(EmailAddress::key(email));
        q.addBindValue(QString::fromLatin1(passwordHash));
        q.addBindValue(a.created.toString(Qt::ISODateWithMs));
        if (q.exec()) {
            if (out)
                *out = a;
            return {};
        }
        // Another process may have registered the address between the lookup and the insert.
        if (byEmail(email))
            return CloudError::make(CloudError::EmailAlreadyInUse, QStringLiteral("address already in use"));
        // The failed insert's identifier now exists, so the failure was a clash and another
        // identifier is tried; after three clashes the result is "no free user identifier".
        if (byUid(a.uid))
            continue;
        // Neither a taken address nor an identifier clash explains the failure, so the driver's
        // error is returned.
        return failed(q);
    }
    return CloudError::make(CloudError::WriteFailed, QStringLiteral("no free user identifier"));
}

std::optional<Account> AccountStore::findOne(
    const QString &column, const QString &value, CloudError *error) const
{
    if (!isOpen()) {
        if (error)
            *error = unavailable();
        return std::nullopt;
    }
    QSqlQuery q(database());
    // column is put into the SQL text itself, so callers pass a fixed column name; only the value
    // is bound.
    q.prepare(selectColumns + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"));
    q.addBindValue(value);
    if (!q.exec()) {
        if (error)
            *error = failed(q);
        return std::nullopt;
    }
    // No row is not an error: *error stays as it was and the result is nullopt.
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

std::optional<Account> AccountStore::byEmail(const QString &email, CloudError *error) const
{
    return findOne(QStringLiteral("email_key"), EmailAddress::key(email), error);
}

std::optional<Account> AccountStore::byUid(const QString &uid, CloudError *error) const
{
    return findOne(QStringLiteral("uid"), uid, error);
}

QList<Account> AccountStore::all(CloudError *error) const
{
    QList<Account> out;
    if (!isOpen()) {
        if (error)
            *error = unavailable();
        return out;
    }
    QSqlQuery q(database());
    // Oldest first; accounts created in the same millisecond are ordered by address key.
    if (!q.exec(selectColumns + QStringLiteral(" ORDER BY created, email_key"))) {
        if (error)
            *error = failed(q);
        return out;
    }
    while (q.next())
        out << fromRow(q);
    return out;
}

CloudError AccountStore::setVerified(const QString &uid, bool verified)
{
    if (!isOpen())
        return unavailable();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE accounts SET verified = ? WHERE uid = ?"));
    q.addBindValue(verified ? 1 : 0);
    q.addBindValue(uid);
    if (!q.exec())
        return failed(q);
    // No row changed means no account has that uid.
    if (q.numRowsAffected() == 0)
        return CloudError::make(CloudError::UserNotFound, QStringLiteral("no such user"));
    return {};
}

CloudError AccountStore::setPasswordHash(const QString &uid, const QByteArray &passwordHash)
{
    if (!isOpen())
        return unavailable();
    QSqlDatabase db = database();
    // One transaction, so the new hash and the removal of the account's sessions commit together;
    // each failure path rolls back first.
    if (!db.transaction())
        return CloudError::make(CloudError::WriteFailed, db.lastError().text());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE uid = ?"));
    q.addBindValue(QString::fromLatin1(passwordHash));
    q.addBindValue(uid);
    if (!q.exec()) {
        const CloudError e = failed(q);
        db.rollback();
        return e;
    }
    if (q.numRowsAffected() == 0) {
        db.rollback();
        return CloudError::make(CloudError::UserNotFound, QStringLiteral("no such user"));
    }
    QSqlQuery end(db);
    // Removing every session of the account signs out every device that had the old password.
    end.prepare(QStringLiteral("DELETE FROM sessions WHERE uid = ?"));
    end.addBindValue(uid);
    if (!end.exec()) {
        const CloudError e = failed(end);
        db.rollback();
        return e;
    }
    if (!db.commit())
        return CloudError::make(CloudError::WriteFailed, db.lastError().text());
    return {};
}

CloudError AccountStore::startSession(
    const QString &uid, const QDateTime &started, QString *secret, const QByteArray &checkedPasswordHash)
{
    if (!isOpen())
        return unavailable();
    // The plain secret goes only to the caller; the table gets its hash.
    const QString fresh = RandomId::hex(32);
    QSqlQuery q(database());
    // One statement: a password change commits either before it (no row is copied) or after it
    // (and then ends this session with the others).
    q.prepare(QStringLiteral("INSERT INTO sessions (secret_hash, uid, started)"
                             " SELECT ?, uid, ? FROM accounts WHERE uid = ?")
        + (checkedPasswordHash.isEmpty() ? QString() : QStringLiteral(" AND password_hash = ?")));
    q.addBindValue(secretHash(fresh));
    q.addBindValue(started.toUTC().toString(Qt::ISODateWithMs));
    q.addBindValue(uid);
    if (!checkedPasswordHash.isEmpty())
        q.addBindValue(QString::fromLatin1(checkedPasswordHash));
    if (!q.exec())
        return failed(q);
    // No row copied has two causes: the uid has no account, or, with a checked hash, the hash no
    // longer matches. A second look-up tells them apart: an account that still exists means the
    // password changed.
    if (q.numRowsAffected() == 0) {
        if (!checkedPasswordHash.isEmpty() && byUid(uid))
            return CloudError::make(CloudError::WrongPassword, QStringLiteral("the password has changed"));
        return CloudError::make(CloudError::UserNotFound, QStringLiteral("no such user"));
    }
    *secret = fresh;
    return {};
}

bool AccountStore::isLiveSession(const QString &uid, const QString &secret, CloudError *error) const
{
    if (!isOpen()) {
        if (error)
            *error = unavailable();
        return false;
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT 1 FROM sessions WHERE secret_hash = ? AND uid = ?"));
    q.addBindValue(secretHash(secret));
    q.addBindValue(uid);
    if (!q.exec()) {
        if (error)
            *error = failed(q);
        return false;
    }
    // A row exists only when the hash and the uid both match, so another account's secret is not
    // live for this one.
    return q.next();
}

CloudError AccountStore::endSession(const QString &secret)
{
    if (!isOpen())
        return unavailable();
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM sessions WHERE secret_hash = ?"));
    q.addBindValue(secretHash(secret));
    // Deleting no row still succeeds, so ending an unknown or already ended session is no error.
    if (!q.exec())
        return failed(q);
    return {};
}

} // namespace platform::cloud
