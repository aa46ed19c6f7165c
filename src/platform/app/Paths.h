#pragma once

#include <QString>

namespace platform {

// The application's private data directory and the folders inside it. Never the user's own
// Documents folder: a desktop has one, and the application must not write there.
//   <data>/Documents   what the phone calls the documents directory
//   <data>/tmp         the temporary directory
//   <data>/hosted      the embedded hosted-services backend, unless set elsewhere
class Paths
{
public:
    // Order: setDataDir(), NUVAPP_DATA_DIR, the platform's application-data location.
    static QString dataDir();
    static void setDataDir(const QString &dir);
    static QString documentsDir();
    static QString tempDir();
    static QString hostedDir();
    static void setHostedDir(const QString &dir);

    static QString documentPath(const QString &name);
    static QString tempPath(const QString &name);
};

} // namespace platform
