#pragma once

#include "Console.h"

#include <QStringList>

// users, verify, set-password, outbox: the accounts and the mails of the authentication service.
class AccountCommands
{
public:
    static bool handles(const QString &command);
    static int run(const QString &hostedDir, const QStringList &args, Console &io);
};
