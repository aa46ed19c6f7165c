#pragma once

#include "Console.h"

#include <QStringList>

// get, set, delete: the realtime database.
class TreeCommands
{
public:
    static bool handles(const QString &command);
    static int run(const QString &hostedDir, const QStringList &args, Console &io);
};
