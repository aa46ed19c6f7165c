/*
 * Resolves the application's data directory and the folders under it, with in-process overrides
 * for the data and hosted directories kept in function-local statics. The Location functions only
 * compute a path. The Dir functions also create the folder with mkpath, whose result is not
 * checked, so callers still get the path when creation fails.
 */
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
    return ensured(dataLocation());
}

QString Paths::dataLocation()
{
    // An empty override means none is set, so calling setDataDir with an empty string restores the
    // environment and platform defaults.
    if (!dataOverride().isEmpty())
        return dataOverride();
    const QString env = qEnvironmentVariable("NUVAPP_DATA_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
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
    return ensured(hostedLocation());
}

QString Paths::hostedLocation()
{
    if (!hostedOverride().isEmpty())
        return hostedOverride();
    // Without its own override, the hosted folder follows the data location, so changing the data
    // directory moves the hosted folder too.
    return dataLocation() + QStringLiteral("/hosted");
}

void Paths::setHostedDir(const QString &dir)
{
    hostedOverride() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QStringList Paths::dataFolders()
{
    return { QStringLiteral("Documents"), QStringLiteral("tmp"), QStringLiteral("Preferences"),
        QStringLiteral("map-tiles") };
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
