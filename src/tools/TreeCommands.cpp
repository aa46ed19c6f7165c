#include "TreeCommands.h"

#include "CtlInput.h"
#include "JsonMembers.h"

#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeStore.h"

#include <cstdio>
#include <optional>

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

// One member of an object text parsed as the whole object would parse it (its key checked, a null
// or empty value absent): the text of an object of that one member. False when it does not parse.
bool parseMember(QByteArrayView key, QByteArrayView value, QString *name, QVariant *parsed)
{
    QByteArray one;
    one.reserve(key.size() + value.size() + 3);
    one.append('{').append(key).append(':').append(value).append('}');
    QVariant object, bare;
    if (!TreeJson::fromText(one, &object) || !TreeJson::fromText(key.toByteArray(), &bare)
        || bare.typeId() != QMetaType::QString)
        return false;
    *name = bare.toString();
    *parsed = object.toMap().value(*name);
    return true;
}

// An object's members checked one at a time as the whole value is checked: empty when all pass, the
// problem of the first that does not, nullopt when the text is not an object whose members all parse
// (the whole parser then says what is wrong).
std::optional<QString> memberProblem(const QByteArray &text)
{
    JsonMembers members(text);
    QByteArrayView key, value;
    QString name;
    QVariant parsed;
    while (members.next(&key, &value)) {
        if (!parseMember(key, value, &name, &parsed))
            return std::nullopt;
        if (QString problem = CtlInput::valueProblem(parsed, QLatin1Char('/') + name); !problem.isEmpty())
            return problem;
    }
    if (!members.atEnd())
        return std::nullopt;
    return QString();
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
    QByteArray text;
    // An object is parsed and written a member at a time, so a large one never stands in memory as
    // a whole tree of values; anything else, or an object that does not parse, goes whole.
    bool byMember = false;
    if (command == QLatin1String("set")) {
        const bool fromInput = rest.at(1) == QLatin1String("-");
        text = fromInput ? readStandardInput() : rest.at(1).toUtf8();
        const QString source = fromInput ? QStringLiteral("standard input") : QStringLiteral("the value");
        if (QString problem = CtlInput::utf8Problem(text); !problem.isEmpty())
            return io.fail(QStringLiteral("%1: %2").arg(source, problem));
        if (QString problem = CtlInput::jsonProblem(text); !problem.isEmpty())
            return io.fail(QStringLiteral("bad JSON value in %1: %2").arg(source, problem));
        const std::optional<QString> memberFault = memberProblem(text);
        if (memberFault && !memberFault->isEmpty())
            return io.fail(QStringLiteral("bad JSON value: %1").arg(*memberFault));
        byMember = memberFault.has_value();
        if (!byMember) {
            if (!TreeJson::fromText(text, &value, &why))
                return io.fail(QStringLiteral("bad JSON value: %1").arg(why));
            if (QString problem = CtlInput::valueProblem(value); !problem.isEmpty())
                return io.fail(QStringLiteral("bad JSON value: %1").arg(problem));
        }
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
    CloudError e;
    if (byMember) {
        JsonMembers members(text);
        e = store.setChildren(*path, [&](QString *key, QVariant *child, CloudError *) {
            QByteArrayView keyText, valueText;
            return members.next(&keyText, &valueText) && parseMember(keyText, valueText, key, child);
        });
    } else {
        e = command == QLatin1String("set") ? store.set(*path, value) : store.remove(*path);
    }
    if (e)
        return io.fail(e.message);
    return 0;
}
