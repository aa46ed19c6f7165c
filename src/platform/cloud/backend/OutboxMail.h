#pragma once

#include <QDateTime>
#include <QString>

namespace platform::cloud {

// A mail the authentication service would send. The token is the one-time secret the mail's link
// carries; it is kept only here and is never written to the log.
struct OutboxMail
{
    enum class Kind { Verify, Reset };

    qint64 id = 0;
    Kind kind = Kind::Verify;
    QString address;
    QString token;
    QDateTime created;

    static QString kindName(Kind kind)
    {
        return kind == Kind::Verify ? QStringLiteral("verify") : QStringLiteral("reset");
    }
};

} // namespace platform::cloud
