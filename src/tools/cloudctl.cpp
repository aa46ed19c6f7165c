// cloudctl: administration of the hosted-services backend (database, accounts, file store).

#include "AccountCommands.h"
#include "Console.h"
#include "CtlDirectories.h"
#include "CtlInput.h"
#include "FileCommands.h"
#include "StatsCommands.h"
#include "TreeCommands.h"

#include "platform/cloud/backend/BackendLocation.h"
#include "platform/cloud/backend/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    // Whatever it creates in the data directory is the owner's alone, as with the application.
    platform::cloud::PrivateFiles::restrictProcess();
    QCoreApplication app(argc, argv);
    // The same default data location as the application.
    QCoreApplication::setApplicationName(QStringLiteral("nuvapp"));
    Console io;

    // Checked on the bytes as given: the decoded arguments would already hold U+FFFD in place of
    // what could not be read, and that would be stored without a word.
    for (int i = 1; i < argc; ++i) {
        if (const QString problem = CtlInput::utf8Problem(QByteArray(argv[i])); !problem.isEmpty())
            return io.fail(QStringLiteral("argument %1: %2").arg(i).arg(problem));
    }
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(Console::usageText(), stdout);
        return 0;
    }
    const CtlDirectories dirs = CtlDirectories::parse(arguments);
    if (!dirs.error.isEmpty())
        return io.usage(dirs.error);
    for (const QString &line : dirs.warnings)
        io.fail(QStringLiteral("configuration: %1").arg(line));
    if (dirs.rest.isEmpty())
        return io.usage(QStringLiteral("no command given"));

    const QString command = dirs.rest.first();
    // A mistyped directory must not quietly become a new, empty backend; only a write may start one.
    if (command != QLatin1String("set") && !QDir(dirs.hostedDir).exists())
        return io.fail(QStringLiteral("no hosted directory at %1").arg(dirs.hostedDir));
    // Even a read: the files in a folder others can write in, or one another user owns or can put
    // in its place, may be theirs, not the backend's. The folders' modes are left as they are.
    using platform::cloud::PrivateFiles;
    QString problem = PrivateFiles::unsafeFolder(dirs.dataDir);
    if (problem.isEmpty())
        problem
            = PrivateFiles::unsafeFolders(dirs.hostedDir, platform::cloud::BackendLocation::hostedFolders());
    if (!problem.isEmpty())
        return io.fail(problem);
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
