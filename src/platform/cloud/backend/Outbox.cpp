/*
 * Keeps the authentication service's mails as rows of an outbox table inside the accounts
 * database, reached through the AccountStore's connection. post() inserts a row with a fresh
 * token, list() reads every row in id order, and take() deletes rows by kind and address key. Each
 * method answers Unavailable without touching the database while the account store is not open.
 * Any failed query becomes WriteFailed carrying the driver's text.
 */
#include "platform/cloud/backend/Outbox.h"

#include "platform/cloud/backend/EmailAddress.h"
#include "platform/cloud/backend/RandomId.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace platform::cloud {
namespace {

// Also used for the SELECT in list(), so a failed read is reported as WriteFailed as well.
CloudError failed(const QSqlQuery &q)
{
    return CloudError::make(CloudError::WriteFailed, q.lastError().text());
}

} // namespace

Outbox::Outbox(const AccountStore &accounts)
    : accounts_(accounts)
{ }

CloudError Outbox::post(
    OutboxMail::Kind kind, const QString &address, const QDateTime &created, OutboxMail *out)
{
    if (!accounts_.isOpen())
        return CloudError::make(CloudError::Unavailable, QStringLiteral("outbox unavailable"));
    OutboxMail mail;
    mail.kind = kind;
    mail.address = address;
    // 32 random bytes give a 64-character lower-case hex token.
    mail.token = RandomId::hex(32);
    mail.created = created.toUTC();
    QSqlQuery q(accounts_.database());
    q.prepare(QStringLiteral("INSERT INTO outbox (kind, address, address_key, token, created)"
                             " VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(OutboxMail::kindName(kind));
    q.addBindValue(address);
    // take() matches on this key rather than on the address as written, which is stored beside it.
    q.addBindValue(EmailAddress::key(address));
    q.addBindValue(mail.token);
    q.addBindValue(mail.created.toString(Qt::ISODateWithMs));
    if (!q.exec())
        return failed(q);
    mail.id = q.lastInsertId().toLongLong();
    if (out)
        *out = mail;
    return {};
}

QList<OutboxMail> Outbox::list(CloudError *error) const
{
    QList<OutboxMail> out;
    if (!accounts_.isOpen()) {
        if (error)
            *error = CloudError::make(CloudError::Unavailable, QStringLiteral("outbox unavailable"));
        return out;
    }
    QSqlQuery q(accounts_.database());
    if (!q.exec(QStringLiteral("SELECT id, kind, address, token, created FROM outbox ORDER BY id"))) {
        if (error)
            *error = failed(q);
        return out;
    }
    while (q.next()) {
        OutboxMail m;
        m.id = q.value(0).toLongLong();
        // Any stored kind other than "reset" reads back as Verify.
        m.kind = q.value(1).toString() == QLatin1String("reset") ? OutboxMail::Kind::Reset
                                                                 : OutboxMail::Kind::Verify;
        m.address = q.value(2).toString();
        m.token = q.value(3).toString();
        m.created = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
        out << m;
    }
    return out;
}

int Outbox::take(OutboxMail::Kind kind, const QString &address, CloudError *error)
{
    if (!accounts_.isOpen()) {
        if (error)
            *error = CloudError::make(CloudError::Unavailable, QStringLiteral("outbox unavailable"));
        return 0;
    }
    QSqlQuery q(accounts_.database());
    q.prepare(QStringLiteral("DELETE FROM outbox WHERE kind = ? AND address_key = ?"));
    q.addBindValue(OutboxMail::kindName(kind));
    q.addBindValue(EmailAddress::key(address));
    if (!q.exec()) {
        if (error)
            *error = failed(q);
        return 0;
    }
    // Zero when nothing matched, which is not an error; two verify mails posted to one address are
    // both removed and give 2.
    return q.numRowsAffected();
}

} // namespace platform::cloud
