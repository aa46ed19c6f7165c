#include "platform/cloud/CloudApp.h"

#include "platform/app/Log.h"
#include "platform/app/Paths.h"

#include <optional>

namespace platform::cloud {

namespace {

std::optional<CloudConfig> &current()
{
    static std::optional<CloudConfig> config;
    return config;
}

} // namespace

void CloudApp::configure(const CloudConfig &config)
{
    if (current())
        qCWarning(lcCloud) << "hosted services configured twice; the later configuration wins";
    current() = config;
    if (!config.hostedDir.isEmpty())
        Paths::setHostedDir(config.hostedDir);
    qCDebug(lcCloud) << "hosted services configured for" << config.projectId << "in" << Paths::hostedDir();
}

bool CloudApp::isConfigured()
{
    return current().has_value();
}

CloudConfig CloudApp::config()
{
    return current().value_or(CloudConfig {});
}

void CloudApp::resetForTests()
{
    current().reset();
}

} // namespace platform::cloud
