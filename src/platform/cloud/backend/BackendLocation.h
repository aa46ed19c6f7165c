#pragma once

#include <QString>
#include <QStringList>

namespace platform::cloud {

// Where the hosted-services backend lives. The application and cloudctl both ask here, so that
// `cloudctl --data-dir D` always acts on the backend an application started with `--data-dir D`
// uses.
//
// The data directory: --data-dir DIR (or --data-dir=DIR), else NUVAPP_DATA_DIR, else the platform's
// application-data location.
//
// The hosted folder, each overriding the one before: "hostedDir" in the built-in configuration
// (:/cloud-config.json), "hostedDir" in <data>/cloud-config.json (relative to the data directory),
// NUVAPP_HOSTED_DIR, --hosted-dir DIR (both relative to the working directory). When none is set:
// <data>/hosted.
class BackendLocation
{
public:
    // A configuration file holds a few settings; anything larger is not one.
    static constexpr qint64 maxConfigFileBytes = 1024 * 1024;

    // Empty when the arguments name no data directory and the environment neither; *error is set
    // when an option lacks its value.
    static QString givenDataDir(const QStringList &arguments, QString *error = nullptr);
    static QString dataDir(const QStringList &arguments, QString *error = nullptr);

    // The configured hosted folder, absolute, or empty when none is configured. Values of the wrong
    // kind are ignored with a line in *warnings; unreadable files are left to whoever reads the
    // rest of the configuration.
    static QString configuredHostedDir(
        const QString &dataDir, const QStringList &arguments, QStringList *warnings = nullptr);
    static QString hostedDir(
        const QString &dataDir, const QStringList &arguments, QStringList *warnings = nullptr);

    // The folders the backend keeps inside the hosted folder (the file store's copies), which must
    // be as private as the hosted folder itself.
    static QStringList hostedFolders();
};

} // namespace platform::cloud
