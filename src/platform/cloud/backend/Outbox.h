#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/OutboxMail.h"

#include <QList>

namespace platform::cloud {

// The mails of the authentication service, kept beside the accounts. Nothing is delivered: an
// administrator reads them (cloudctl outbox) and applies them (cloudctl verify, set-password),
// which uses them up.
class Outbox
{
public:
    explicit Outbox(const AccountStore &accounts);

    // Adds a mail with a fresh one-time token.
    CloudError post(
        OutboxMail::Kind kind, const QString &address, const QDateTime &created, OutboxMail *out = nullptr);
    QList<OutboxMail> list(CloudError *error = nullptr) const;
    // Removes the mails of that kind to that address (in any letter case); returns how many.
    int take(OutboxMail::Kind kind, const QString &address, CloudError *error = nullptr);

private:
    const AccountStore &accounts_;
};

} // namespace platform::cloud
