/*
 * Splits the tool's arguments into the leading directory options and the command, then lets
 * BackendLocation derive the data and hosted directories from those options alone.
 */
#include "CtlDirectories.h"

#include "platform/cloud/backend/BackendLocation.h"

using platform::cloud::BackendLocation;

CtlDirectories CtlDirectories::parse(const QStringList &arguments)
{
    CtlDirectories d;
    // The options come before the command; what follows belongs to the command, even when it looks
    // like an option.
    QStringList options;
    qsizetype i = 0;
    // Both forms, "--data-dir DIR" and "--data-dir=DIR", are accepted and kept in options as
    // given. For example, [--data-dir, /d, get, /a] gives rest [get, /a].
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        QString value;
        bool matched = false;
        for (const QString &name : { QStringLiteral("--data-dir"), QStringLiteral("--hosted-dir") }) {
            if (a == name) {
                if (i + 1 >= arguments.size()) {
                    d.error = name + QStringLiteral(" needs a directory");
                    return d;
                }
                value = arguments.at(++i);
                options << name << value;
                matched = true;
            } else if (a.startsWith(name + QLatin1Char('='))) {
                value = a.mid(name.size() + 1);
                options << a;
                matched = true;
            }
        }
        if (!matched)
            break;
        // An empty value, as in "--hosted-dir=", stops parsing with an error instead of falling
        // back to the default location.
        if (value.isEmpty()) {
            d.error = QStringLiteral("empty directory in %1").arg(a);
            return d;
        }
    }
    d.rest = arguments.mid(i);

    QStringList warnings;
    d.dataDir = BackendLocation::dataDir(options, &d.error);
    // The hosted directory is derived even when dataDir has set error; the caller decides what to
    // do with it.
    d.hostedDir = BackendLocation::hostedDir(d.dataDir, options, &warnings);
    d.warnings = warnings;
    return d;
}
