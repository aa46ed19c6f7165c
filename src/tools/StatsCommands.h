#pragma once

#include "Console.h"

#include <QStringList>

// stats check, stats rebuild: the statistics counters against a recount of the service entries.
class StatsCommands
{
public:
    static bool handles(const QString &command);
    static int run(const QString &hostedDir, const QStringList &args, Console &io);
};
