#include "CtlDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

CtlDirectories CtlDirectories::parse(const QStringList &arguments)
{
    CtlDirectories d;
    QString dataDir;
    QString hostedDir;
    int i = 0;
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        QString *target = nullptr;
        QString value;
        for (const auto &[name, dir] : { std::pair { QStringLiteral("--data-dir"), &dataDir },
                 std::pair { QStringLiteral("--hosted-dir"), &hostedDir } }) {
            if (a == name) {
                if (i + 1 >= arguments.size()) {
                    d.error = name + QStringLiteral(" needs a directory");
                    return d;
                }
                target = dir;
                value = arguments.at(++i);
            } else if (a.startsWith(name + QLatin1Char('='))) {
                target = dir;
                value = a.mid(name.size() + 1);
            }
        }
        if (!target)
            break;
        if (value.isEmpty()) {
            d.error = QStringLiteral("empty directory in %1").arg(a);
            return d;
        }
        *target = value;
    }
    d.rest = arguments.mid(i);

    if (hostedDir.isEmpty())
        hostedDir = qEnvironmentVariable("NUVAPP_HOSTED_DIR");
    if (hostedDir.isEmpty()) {
        if (dataDir.isEmpty())
            dataDir = qEnvironmentVariable("NUVAPP_DATA_DIR");
        if (dataDir.isEmpty())
            dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        hostedDir = dataDir + QStringLiteral("/hosted");
    }
    d.hostedDir = QDir(hostedDir).absolutePath();
    return d;
}
