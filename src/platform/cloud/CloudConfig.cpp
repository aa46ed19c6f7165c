/*
 * Builds a CloudConfig by layering sources over the struct's defaults: the built-in resource file,
 * an optional cloud-config.json in the data directory, NUVAPP_ environment variables, and last the
 * hosted folder that BackendLocation finds from the data directory and the arguments. Each layer
 * changes only the settings it holds with a valid type and value. A bad entry never fails the
 * load; it becomes a warning line and the earlier value stays. The lines go to the caller's list,
 * or to the log at the end of load() when no list is given.
 */
#include "platform/cloud/CloudConfig.h"

#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/cloud/backend/BackendLocation.h"
#include "platform/files/RegularFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace platform::cloud {

namespace {

// Drops the line when there is no list to take it.
void warn(QStringList *warnings, const QString &line)
{
    if (warnings)
        warnings->append(line);
}

// A file overrides only the settings it holds with the right type; a file that cannot be read
// as a JSON object changes nothing at all.
void applyFile(CloudConfig &config, const QString &file, bool optional, QStringList *warnings)
{
    // Reads at most BackendLocation::maxConfigFileBytes; anything RegularFile refuses ends up in
    // the unreadable branch below, with RegularFile's error text.
    const RegularFile f = RegularFile::read(file, BackendLocation::maxConfigFileBytes);
    if (f.status == RegularFile::Status::Missing) {
        // Only the built-in file is required; an absent data-directory file is the usual case and
        // adds no line.
        if (!optional)
            warn(warnings, QStringLiteral("%1: missing").arg(file));
        return;
    }
    if (!f.ok()) {
        warn(warnings, QStringLiteral("%1: unreadable (%2); ignored").arg(file, f.error));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.data, &error);
    // Refuses both text that does not parse and valid JSON that is not an object, such as an
    // array; the line says which of the two it was.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        warn(warnings,
            QStringLiteral("%1: not a JSON object (%2); ignored")
                .arg(file,
                    error.error != QJsonParseError::NoError ? error.errorString()
                                                            : QStringLiteral("wrong type")));
        return;
    }
    const QJsonObject obj = doc.object();
    CloudConfig next = config;
    // An absent key keeps the earlier value; a key that is present but not a string adds a warning
    // and keeps it too; an empty string is accepted and overrides.
    auto text = [&](const char *name, QString *out) {
        const QJsonValue v = obj.value(QLatin1String(name));
        if (v.isUndefined())
            return;
        if (v.isString())
            *out = v.toString();
        else
            warn(warnings, QStringLiteral("%1: \"%2\" is not text; ignored").arg(file, QLatin1String(name)));
    };
    auto number = [&](const char *name, int *out, int min) {
        const QJsonValue v = obj.value(QLatin1String(name));
        if (v.isUndefined())
            return;
        // Accepts only a whole JSON number in [min, 1e9]. For pollIntervalMs (min 10), 5 and 250.5
        // are refused and 250 is taken. Thanks to short-circuiting, the int() cast runs only after
        // the bounds check has passed, so it never sees a value outside int's range.
        if (v.isDouble() && v.toDouble() >= min && v.toDouble() <= 1e9 && v.toDouble() == int(v.toDouble()))
            *out = int(v.toDouble());
        else
            warn(warnings,
                QStringLiteral("%1: \"%2\" is not a valid number; ignored").arg(file, QLatin1String(name)));
    };
    text("projectId", &next.projectId);
    text("mapsApiKey", &next.mapsApiKey);
    text("updateUrl", &next.updateUrl);
    number("passwordOpsLimit", &next.passwordOpsLimit, 1);
    number("passwordMemLimitKiB", &next.passwordMemLimitKiB, 8);
    number("pollIntervalMs", &next.pollIntervalMs, 10);
    // Its minimum is 0, so 0 can be set, which turns watching off.
    number("watchedPollIntervalMs", &next.watchedPollIntervalMs, 0);
    text("mapTileUrl", &next.mapTileUrl);
    text("mapTileAttribution", &next.mapTileAttribution);
    number("mapTileCacheMiB", &next.mapTileCacheMiB, 1);
    text("geocoderUrl", &next.geocoderUrl);
    // Only a JSON Boolean changes persistence; any other type is skipped without a warning.
    const QJsonValue persistence = obj.value(QLatin1String("persistence"));
    if (persistence.isBool())
        next.persistence = persistence.toBool();
    config = next;
}

void applyEnvironment(CloudConfig &config, QStringList *warnings)
{
    // Any variable that is set replaces the value, whatever its content, and there is no type
    // check to fail.
    auto text = [](const char *name, QString *out) {
        if (qEnvironmentVariableIsSet(name))
            *out = qEnvironmentVariable(name);
    };
    // The value is trimmed and then parsed as an int, so " 300 " gives 300. A value that does not
    // parse, overflows int or falls below min keeps the earlier value:
    // NUVAPP_PASSWORD_MEMLIMIT_KIB=4 is refused because its minimum is 8.
    auto number = [&](const char *name, int *out, int min) {
        if (!qEnvironmentVariableIsSet(name))
            return;
        bool ok = false;
        const int v = qEnvironmentVariable(name).trimmed().toInt(&ok);
        if (ok && v >= min)
            *out = v;
        else
            warn(warnings, QStringLiteral("%1: not a valid number; ignored").arg(QLatin1String(name)));
    };
    // The environment cannot set projectId, persistence or the poll intervals; those come only
    // from the files.
    text("NUVAPP_MAPS_API_KEY", &config.mapsApiKey);
    text("NUVAPP_UPDATE_URL", &config.updateUrl);
    number("NUVAPP_PASSWORD_OPSLIMIT", &config.passwordOpsLimit, 1);
    number("NUVAPP_PASSWORD_MEMLIMIT_KIB", &config.passwordMemLimitKiB, 8);
    text("NUVAPP_MAP_TILE_URL", &config.mapTileUrl);
    text("NUVAPP_MAP_TILE_ATTRIBUTION", &config.mapTileAttribution);
    number("NUVAPP_MAP_TILE_CACHE_MIB", &config.mapTileCacheMiB, 1);
    text("NUVAPP_GEOCODER_URL", &config.geocoderUrl);
}

} // namespace

CloudConfig CloudConfig::load(const QStringList &arguments, QStringList *warnings)
{
    // Without a list to fill, the lines go to the debug console rather than nowhere.
    QStringList own;
    // When the caller gives no list, the local list collects every line and they are logged
    // together at the end.
    QStringList *lines = warnings ? warnings : &own;
    CloudConfig config;
    // The built-in resource is read with optional false, so a missing one adds a "missing" line.
    applyFile(config, QStringLiteral(":/cloud-config.json"), false, lines);
    // Where the data directory is, without making it: it is checked before anything is made there.
    const QString dataDir = Paths::dataLocation();
    applyFile(config, QDir(dataDir).filePath(QStringLiteral("cloud-config.json")), true, lines);
    applyEnvironment(config, lines);
    // The hosted folder is found by the backend's own rule, which cloudctl follows too.
    config.hostedDir = BackendLocation::configuredHostedDir(dataDir, arguments, lines);
    if (!warnings) {
        for (const QString &line : own)
            qCWarning(lcCloud).noquote() << "configuration:" << line;
    }
    return config;
}

} // namespace platform::cloud
