#include "TreeCommands.h"

#include "CtlInput.h"

#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeStore.h"

#include <cstdio>

using namespace platform::cloud;

namespace {

const QString wholeDatabase = QStringLiteral("--whole-database");

// A value too large for one command-line argument comes on standard input.
QByteArray readStandardInput()
{
    QByteArray all;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        all.append(buffer, qsizetype(n));
    return all;
}

} // namespace

bool TreeCommands::handles(const QString &command)
{
    return command == QLatin1String("get") || command == QLatin1String("set")
        || command == QLatin1String("delete");
}

int TreeCommands::run(const QString &hostedDir, const QStringList &args, Console &io)
{
    const QString command = args.value(0);
    const bool writes = command != QLatin1String("get");
    QStringList rest = args.mid(1);
    const bool whole = writes && rest.removeAll(wholeDatabase) > 0;
    if (rest.size() != (command == QLatin1String("set") ? 2 : 1))
        return io.usage(QStringLiteral("wrong number of arguments for %1").arg(command));

    // Everything is checked before the store is opened, so a mistyped command leaves no trace in the
    // hosted folder.
    QString why;
    const std::optional<QString> path = TreePath::normalize(rest.at(0), &why);
    if (!path)
        return io.fail(QStringLiteral("bad path: %1").arg(why));
    // "", "/" and "///" all name the root: one slip would erase every record.
    if (writes && *path == QLatin1String("/") && !whole)
        return io.fail(QStringLiteral("%1 of the whole database refused; add %2 to mean it")
                           .arg(command == QLatin1String("set") ? QStringLiteral("replacement")
                                                                : QStringLiteral("deletion"),
                               wholeDatabase));

    QVariant value;
    if (command == QLatin1String("set")) {
        const bool fromInput = rest.at(1) == QLatin1String("-");
        const QByteArray text = fromInput ? readStandardInput() : rest.at(1).toUtf8();
        const QString source = fromInput ? QStringLiteral("standard input") : QStringLiteral("the value");
        if (QString problem = CtlInput::utf8Problem(text); !problem.isEmpty())
            return io.fail(QStringLiteral("%1: %2").arg(source, problem));
        if (QString problem = CtlInput::jsonProblem(text); !problem.isEmpty())
            return io.fail(QStringLiteral("bad JSON value in %1: %2").arg(source, problem));
        if (!TreeJson::fromText(text, &value, &why))
            return io.fail(QStringLiteral("bad JSON value: %1").arg(why));
        if (QString problem = CtlInput::valueProblem(value); !problem.isEmpty())
            return io.fail(QStringLiteral("bad JSON value: %1").arg(problem));
    }

    TreeStore store;
    if (CloudError e = store.open(hostedDir))
        return io.fail(QStringLiteral("cannot open the database in %1: %2").arg(hostedDir, e.message));
    if (command == QLatin1String("get")) {
        CloudError e;
        const QVariant v = store.value(*path, &e);
        if (e)
            return io.fail(e.message);
        io.raw(TreeJson::toText(v));
        io.out({});
        return 0;
    }
    const CloudError e = command == QLatin1String("set") ? store.set(*path, value) : store.remove(*path);
    if (e)
        return io.fail(e.message);
    return 0;
}
