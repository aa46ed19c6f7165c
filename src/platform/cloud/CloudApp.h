#pragma once

#include "platform/cloud/CloudConfig.h"

namespace platform::cloud {

// The hosted services' client set-up, done once at launch before any service is used:
//
//   CloudApp::configure(CloudConfig::load(QCoreApplication::arguments()));
//
// It fixes the hosted directory (Paths::hostedDir) and hands the services their settings.
class CloudApp
{
public:
    static void configure(const CloudConfig &config);
    // Checks the data directory and the hosted folder the configuration names, and the folders the
    // application keeps inside each, then makes the two owner-only where they are missing. Says why
    // one cannot keep the technician's data (PrivateFiles: not a folder, another user's, or others
    // can write in it or on the way to it), and then has made nothing; empty when both are ready.
    // Folders that exist keep their mode.
    static QString prepareFolders(const CloudConfig &config);
    // As prepareFolders(), making only the data directory itself: a start locks it (DataFolderLock)
    // before it makes anything else.
    static QString prepareDataFolder(const CloudConfig &config);
    static bool isConfigured();
    // The configuration given, or the built-in defaults before configure().
    static CloudConfig config();
    static void resetForTests();
};

} // namespace platform::cloud
