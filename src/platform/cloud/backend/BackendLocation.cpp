/*
 * Resolves the data directory and the hosted folder from command-line options, environment
 * variables and JSON configuration files, each later source overriding the earlier ones. Option
 * parsing keeps the last value of an option and flags a name given without one. Configuration
 * files that cannot be read or do not hold a JSON object are skipped silently, while a "hostedDir"
 * that is not text adds a warning.
 */
#include "platform/cloud/backend/BackendLocation.h"

#include "platform/files/RegularFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace platform::cloud {
namespace {

void warn(QStringList *warnings, const QString &line)
{
    if (warnings)
        warnings->append(line);
}

// The last value of an option given as "--name VALUE" or "--name=VALUE". A name without its value
// sets *missing.
QString option(const QStringList &arguments, const QString &name, bool *missing)
{
    QString value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == name) {
            // A name at the end or before an empty argument counts as missing, and the loop goes
            // on, so a later full occurrence still gives a value: ["--data-dir", "A",
            // "--data-dir"] returns "A" and sets *missing.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                *missing = true;
                continue;
            }
            value = arguments.at(++i);
        } else if (arg.startsWith(name + QLatin1Char('='))) {
            // The prefix includes the "=", so "--data-dirs" is not taken as "--data-dir", and
            // "--data-dir=" with nothing after it is missing.
            if (arg.size() == name.size() + 1)
                *missing = true;
            else
                value = arg.mid(name.size() + 1);
        }
    }
    return value;
}

// "hostedDir" of one configuration file, when it holds one of the right kind.
void applyFile(QString *hosted, const QString &file, const QString &dataDir, QStringList *warnings)
{
    const RegularFile f = RegularFile::read(file, BackendLocation::maxConfigFileBytes);
    if (!f.ok())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(f.data);
    if (!doc.isObject())
        return;
    const QJsonValue v = doc.object().value(QLatin1String("hostedDir"));
    if (v.isUndefined())
        return;
    if (!v.isString()) {
        warn(warnings, QStringLiteral("%1: \"hostedDir\" is not text; ignored").arg(file));
        return;
    }
    // An empty text leaves the earlier value; a relative one is resolved against the data
    // directory, so "h" with data directory /d gives /d/h.
    if (!v.toString().isEmpty())
        *hosted = QDir(dataDir).absoluteFilePath(v.toString());
}

} // namespace

QString BackendLocation::givenDataDir(const QStringList &arguments, QString *error)
{
    bool missing = false;
    QString dir = option(arguments, QStringLiteral("--data-dir"), &missing);
    // A missing value is only reported; with no value the environment variable is still tried.
    if (missing && error)
        *error = QStringLiteral("--data-dir needs a directory");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("NUVAPP_DATA_DIR");
    // A relative directory is made absolute against the working directory.
    return dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString BackendLocation::dataDir(const QStringList &arguments, QString *error)
{
    const QString given = givenDataDir(arguments, error);
    return given.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) : given;
}

QString BackendLocation::configuredHostedDir(
    const QString &dataDir, const QStringList &arguments, QStringList *warnings)
{
    QString hosted;
    // The built-in file first, then the data directory's file, so the latter wins when both set
    // "hostedDir".
    applyFile(&hosted, QStringLiteral(":/cloud-config.json"), dataDir, warnings);
    applyFile(&hosted, QDir(dataDir).filePath(QStringLiteral("cloud-config.json")), dataDir, warnings);
    const QString env = qEnvironmentVariable("NUVAPP_HOSTED_DIR");
    if (!env.isEmpty())
        hosted = QDir::current().absoluteFilePath(env);
    bool missing = false;
    const QString given = option(arguments, QStringLiteral("--hosted-dir"), &missing);
    if (missing)
        warn(warnings, QStringLiteral("--hosted-dir needs a directory; ignored"));
    if (!given.isEmpty())
        hosted = QDir::current().absoluteFilePath(given);
    // cleanPath drops duplicate separators and resolves "." and ".." segments; nothing configured
    // stays empty.
    return hosted.isEmpty() ? QString() : QDir::cleanPath(hosted);
}

QString BackendLocation::hostedDir(
    const QString &dataDir, const QStringList &arguments, QStringList *warnings)
{
    const QString configured = configuredHostedDir(dataDir, arguments, warnings);
    // Example: with nothing configured and data directory /d, the hosted folder is /d/hosted.
    return configured.isEmpty() ? QDir(dataDir).absolutePath() + QStringLiteral("/hosted") : configured;
}

QStringList BackendLocation::hostedFolders()
{
    return { QStringLiteral("storage") };
}

} // namespace platform::cloud
