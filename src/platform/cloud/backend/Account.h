#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform::cloud {

// One e-mail and password account as the backend keeps it.
struct Account
{
    QString uid;
    QString email;
    QByteArray passwordHash; // Argon2id string; never leaves the backend and the hashing step
    bool verified = false;
    QDateTime created;
};

} // namespace platform::cloud
