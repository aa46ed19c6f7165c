#pragma once

#include "Console.h"

#include <QStringList>

// files, cat: the file store.
class FileCommands
{
public:
    static bool handles(const QString &command);
    static int run(const QString &hostedDir, const QStringList &args, Console &io);
};
