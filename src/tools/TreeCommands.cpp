#include "TreeCommands.h"

#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreeStore.h"

using namespace platform::cloud;

bool TreeCommands::handles(const QString &command)
{
    return command == QLatin1String("get") || command == QLatin1String("set")
        || command == QLatin1String("delete");
}

int TreeCommands::run(const QString &hostedDir, const QStringList &args, Console &io)
{
    const QString command = args.value(0);
    if (args.size() != (command == QLatin1String("set") ? 3 : 2))
        return io.usage(QStringLiteral("wrong number of arguments for %1").arg(command));
    const QString path = args.at(1);

    // Checked before the store is opened, so a mistyped value leaves no trace in the hosted folder.
    QVariant value;
    if (command == QLatin1String("set")) {
        QString why;
        if (!TreeJson::fromText(args.at(2).toUtf8(), &value, &why))
            return io.fail(QStringLiteral("bad JSON value: %1").arg(why));
    }

    TreeStore store;
    if (CloudError e = store.open(hostedDir))
        return io.fail(QStringLiteral("cannot open the database in %1: %2").arg(hostedDir, e.message));
    if (command == QLatin1String("get")) {
        CloudError e;
        const QVariant v = store.value(path, &e);
        if (e)
            return io.fail(e.message);
        io.raw(TreeJson::toText(v));
        io.out({});
        return 0;
    }
    const CloudError e = command == QLatin1String("set") ? store.set(path, value) : store.remove(path);
    if (e)
        return io.fail(e.message);
    return 0;
}
