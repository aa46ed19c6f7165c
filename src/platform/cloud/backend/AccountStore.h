#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/backend/Account.h"
#include "platform/cloud/backend/HostedSqlite.h"

#include <QList>

#include <optional>

namespace platform::cloud {

// The accounts of the authentication service, in <hostedDir>/auth.sqlite (owner-only: it holds
// password hashes, the outbox's one-time tokens and the hashes of the session secrets). Several
// processes may share the file.
//
// A session is what a sign-in leaves on the device: a random secret that only the device keeps.
// The store keeps its hash, so that the file cannot sign anyone in; it lives until the device signs
// out or the account's password changes.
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
    // Also ends every session of the account: whoever had the old password is signed out.
    CloudError setPasswordHash(const QString &uid, const QByteArray &passwordHash);

    // A new session of the account; *secret receives what the device must keep. With
    // checkedPasswordHash, only while the account's password hash is still that one: a sign-in
    // that checked a password which was changed meanwhile gets WrongPassword and no session.
    CloudError startSession(const QString &uid, const QDateTime &started, QString *secret,
        const QByteArray &checkedPasswordHash = {});
    // Whether `secret` is a live session of the account `uid`.
    bool isLiveSession(const QString &uid, const QString &secret, CloudError *error = nullptr) const;
    // A secret that names no session is no error.
    CloudError endSession(const QString &secret);

private:
    std::optional<Account> findOne(const QString &column, const QString &value, CloudError *error) const;
    CloudError unavailable() const;

    HostedSqlite sql_;
};

} // namespace platform::cloud
