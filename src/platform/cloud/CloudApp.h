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
    static bool isConfigured();
    // The configuration given, or the built-in defaults before configure().
    static CloudConfig config();
    static void resetForTests();
};

} // namespace platform::cloud
