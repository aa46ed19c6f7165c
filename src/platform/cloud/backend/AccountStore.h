#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/backend/Account.h"
#include "platform/cloud/backend/HostedSqlite.h"

#include <QList>

#include <optional>

namespace platform::cloud {

// The accounts of the authentication service, in <hostedDir>/auth.sqlite (owner-only: it holds
// password hashes and the outbox's one-time tokens). Several processes may share the file.
class AccountStore
{
public:
    explicit AccountStore(const QString &hostedDir);

    bool isOpen() const { return sql_.isOpen(); }
    QString errorString() const { return sql_.errorString(); }
    QSqlDatabase database() const { return sql_.db(); }
    static QString fileName() { return QStringLiteral("auth.sqlite"); }

    // A new account with a fresh user identifier; EmailAlreadyInUse when the address (in any
    // letter case) has one already, also when another process took it a moment ago.
    CloudError create(const QString &email, const QByteArray &passwordHash, const QDateTime &created,
        Account *out = nullptr);
    std::optional<Account> byEmail(const QString &email, CloudError *error = nullptr) const;
    std::optional<Account> byUid(const QString &uid, CloudError *error = nullptr) const;
    QList<Account> all(CloudError *error = nullptr) const;

    CloudError setVerified(const QString &uid, bool verified);
    CloudError setPasswordHash(const QString &uid, const QByteArray &passwordHash);

private:
    std::optional<Account> findOne(const QString &column, const QString &value, CloudError *error) const;
    CloudError unavailable() const;

    HostedSqlite sql_;
};

} // namespace platform::cloud
