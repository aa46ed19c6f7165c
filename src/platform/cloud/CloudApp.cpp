#include "platform/cloud/CloudApp.h"

#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/cloud/backend/BackendLocation.h"
#include "platform/cloud/backend/PrivateFiles.h"

#include <QDir>

#include <optional>
#include <utility>

namespace platform::cloud {

namespace {

std::optional<CloudConfig> &current()
{
    static std::optional<CloudConfig> config;
    return config;
}

// Every folder is checked before any is made: a refused data directory gets no hosted folder.
QString prepare(const CloudConfig &config, bool hostedToo)
{
    // Before anything is created in them: whatever this process makes there is the owner's alone.
    PrivateFiles::restrictProcess();
    const QString data = Paths::dataLocation();
    const QString hosted
        = config.hostedDir.isEmpty() ? Paths::hostedLocation() : QDir(config.hostedDir).absolutePath();
    for (const auto &[dir, inside] : { std::pair { data, Paths::dataFolders() },
             std::pair { hosted, BackendLocation::hostedFolders() } }) {
        if (const QString problem = PrivateFiles::unsafeFolders(dir, inside); !problem.isEmpty())
            return problem;
    }
    for (const QString &dir : hostedToo ? QStringList { data, hosted } : QStringList { data }) {
        if (const QString problem = PrivateFiles::prepareFolder(dir); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

void CloudApp::configure(const CloudConfig &config)
{
    if (current())
        qCWarning(lcCloud) << "hosted services configured twice; the later configuration wins";
    current() = config;
    if (!config.hostedDir.isEmpty())
        Paths::setHostedDir(config.hostedDir);
    // The application refuses such folders before it starts; anyone else who configures the
    // services with them is told.
    if (const QString problem = prepareFolders(config); !problem.isEmpty())
        qCCritical(lcCloud).noquote() << problem;
    qCDebug(lcCloud) << "hosted services configured for" << config.projectId << "in" << Paths::hostedDir();
}

QString CloudApp::prepareFolders(const CloudConfig &config)
{
    return prepare(config, true);
}

QString CloudApp::prepareDataFolder(const CloudConfig &config)
{
    return prepare(config, false);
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
