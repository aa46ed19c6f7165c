#include "platform/cloud/CloudApp.h"

#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/cloud/backend/PrivateFiles.h"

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
    PrivateFiles::restrictProcess();
    for (const QString &dir : { Paths::dataDir(), Paths::hostedDir() }) {
        QString was;
        if (!PrivateFiles::secureDirectory(dir, &was))
            qCWarning(lcCloud) << "cannot make" << dir << "private to its owner";
        else if (!was.isEmpty())
            qCWarning(lcCloud).noquote() << "narrowed" << dir << "from mode" << was
                                         << "to 700: other users of the machine could read it";
    }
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
