/*
 * Runs the two file-store commands. "files" prints one tab-separated line per stored file: its
 * path, its size and its update time in UTC. "cat" writes one file's bytes out unchanged. Argument
 * counts are checked before the store is opened, and a failure to open, list or read ends the
 * command through the console's fail path.
 */
#include "FileCommands.h"

#include "CtlInput.h"

#include "platform/cloud/backend/FileStore.h"

using namespace platform::cloud;

bool FileCommands::handles(const QString &command)
{
    return command == QLatin1String("files") || command == QLatin1String("cat");
}

int FileCommands::run(const QString &hostedDir, const QStringList &args, Console &io)
{
    const bool list = args.value(0) == QLatin1String("files");
    if (args.size() != (list ? 1 : 2))
        return io.usage(QStringLiteral("wrong number of arguments for %1").arg(args.value(0)));
    FileStore store(hostedDir);
    if (!store.isOpen())
        return io.fail(
            QStringLiteral("cannot open the file store in %1: %2").arg(hostedDir, store.errorString()));
    if (list) {
        CloudError e;
        const QList<StoredFile> files = store.list(&e);
        if (e)
            return io.fail(e.message);
        for (const StoredFile &f : files)
            io.out(QStringList {
                CtlInput::escaped(f.path), QString::number(f.size), f.updated.toUTC().toString(Qt::ISODate) }
                       .join(QLatin1Char('\t')));
        return 0;
    }
    QByteArray contents;
    if (CloudError e = store.read(args.at(1), &contents))
        return io.fail(e.message);
    io.raw(contents);
    return 0;
}
