#include "platform/app/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {
namespace {

QString &dataOverride()
{
    static QString d;
    return d;
}

QString &hostedOverride()
{
    static QString d;
    return d;
}

QString ensured(const QString &dir)
{
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString Paths::dataDir()
{
    if (!dataOverride().isEmpty())
        return ensured(dataOverride());
    const QString env = qEnvironmentVariable("NUVAPP_DATA_DIR");
    if (!env.isEmpty())
        return ensured(QDir(env).absolutePath());
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

void Paths::setDataDir(const QString &dir)
{
    dataOverride() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString Paths::documentsDir()
{
    return ensured(dataDir() + QStringLiteral("/Documents"));
}

QString Paths::tempDir()
{
    return ensured(dataDir() + QStringLiteral("/tmp"));
}

QString Paths::hostedDir()
{
    if (!hostedOverride().isEmpty())
        return ensured(hostedOverride());
    return ensured(dataDir() + QStringLiteral("/hosted"));
}

void Paths::setHostedDir(const QString &dir)
{
    hostedOverride() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString Paths::documentPath(const QString &name)
{
    return documentsDir() + QLatin1Char('/') + name;
}

QString Paths::tempPath(const QString &name)
{
    return tempDir() + QLatin1Char('/') + name;
}

} // namespace platform
