// cloudctl: administration of the hosted-services backend (database, accounts, file store).

#include "AccountCommands.h"
#include "Console.h"
#include "CtlDirectories.h"
#include "FileCommands.h"
#include "StatsCommands.h"
#include "TreeCommands.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same default data location as the application.
    QCoreApplication::setApplicationName(QStringLiteral("nuvapp"));
    Console io;

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(Console::usageText(), stdout);
        return 0;
    }
    const CtlDirectories dirs = CtlDirectories::parse(arguments);
    if (!dirs.error.isEmpty())
        return io.usage(dirs.error);
    if (dirs.rest.isEmpty())
        return io.usage(QStringLiteral("no command given"));

    const QString command = dirs.rest.first();
    // A mistyped directory must not quietly become a new, empty backend; only a write may start one.
    if (command != QLatin1String("set") && !QDir(dirs.hostedDir).exists())
        return io.fail(QStringLiteral("no hosted directory at %1").arg(dirs.hostedDir));
    if (TreeCommands::handles(command))
        return TreeCommands::run(dirs.hostedDir, dirs.rest, io);
    if (AccountCommands::handles(command))
        return AccountCommands::run(dirs.hostedDir, dirs.rest, io);
    if (FileCommands::handles(command))
        return FileCommands::run(dirs.hostedDir, dirs.rest, io);
    if (StatsCommands::handles(command))
        return StatsCommands::run(dirs.hostedDir, dirs.rest, io);
    return io.usage(QStringLiteral("unknown command %1").arg(command));
}
