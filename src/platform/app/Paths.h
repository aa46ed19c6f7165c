#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The application's private data directory and the folders inside it. Never the user's own
// Documents folder: a desktop has one, and the application must not write there.
//   <data>/Documents   what the phone calls the documents directory
//   <data>/tmp         the temporary directory
//   <data>/hosted      the embedded hosted-services backend, unless set elsewhere
//   <data>/Preferences the user defaults; <data>/map-tiles the street-map tiles
class Paths
{
public:
    // Order: setDataDir(), NUVAPP_DATA_DIR, the platform's application-data location. The folders
    // are made when asked for; dataLocation() and hostedLocation() only say where they are, for the
    // checks that come before anything is made there.
    static QString dataDir();
    static QString dataLocation();
    static void setDataDir(const QString &dir);
    static QString documentsDir();
    static QString tempDir();
    static QString hostedDir();
    static QString hostedLocation();
    static void setHostedDir(const QString &dir);

    // The folders the application keeps inside the data directory besides the hosted folder
    // (Documents, tmp, Preferences for the user defaults, map-tiles for the street-map cache).
    static QStringList dataFolders();

    static QString documentPath(const QString &name);
    static QString tempPath(const QString &name);
};

} // namespace platform
