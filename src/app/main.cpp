#include "platform/app/Connectivity.h"
#include "platform/app/DataFolderLock.h"
#include "platform/app/KeystrokeLogging.h"
#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/backend/PrivateFiles.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/MainStoryboard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

// Process entry: reads the options that choose where data lives and whether the device starts
// offline, makes sure those folders can keep the technician's data and that no other start is using
// the data folder, then hands control to the application object with AppDelegate.
int main(int argc, char **argv)
{
    // Before anything can log or create a file.
    platform::KeystrokeLogging::keepOff();
    platform::cloud::PrivateFiles::restrictProcess();

    QString hostedDir = qEnvironmentVariable("NUVAPP_HOSTED_DIR");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--data-dir") == 0 && hasValue) {
            platform::Paths::setDataDir(QString::fromLocal8Bit(argv[++i]));
        } else if (std::strcmp(argv[i], "--hosted-dir") == 0 && hasValue) {
            hostedDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--offline") == 0) {
            platform::Connectivity::instance().setAirplaneMode(true);
        } else if (std::strcmp(argv[i], "--data-dir") == 0 || std::strcmp(argv[i], "--hosted-dir") == 0) {
            std::fprintf(stderr, "nuvapp: %s needs a directory\n", argv[i]);
            return 2;
        }
    }
    // NUVAPP_DATA_DIR is read by Paths itself when no --data-dir is given.
    if (!hostedDir.isEmpty())
        platform::Paths::setHostedDir(hostedDir);

    // The default data folder is named after the program, as the application object will name it.
    QCoreApplication::setApplicationName(QFileInfo(arguments.value(0)).fileName());
    // Configuration warnings are the launch's to report, once.
    QStringList warnings;
    const QString refused
        = platform::cloud::CloudApp::prepareFolders(platform::cloud::CloudConfig::load(arguments, &warnings));
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "nuvapp: %s\n", refused.toLocal8Bit().constData());
        return 1;
    }
    // Taken once the folder itself is accepted, and held until the process ends. A start that
    // finds it held leaves before it writes anything there.
    platform::DataFolderLock lock(platform::Paths::dataDir());
    switch (lock.take()) {
    case platform::DataFolderLock::State::Held:
    case platform::DataFolderLock::State::Unlocked:
        break;
    case platform::DataFolderLock::State::Unsupported:
        std::fprintf(stderr, "nuvapp: %s; a second start on this data folder cannot be refused\n",
            lock.errorString().toLocal8Bit().constData());
        break;
    case platform::DataFolderLock::State::HeldElsewhere:
    case platform::DataFolderLock::State::Failed:
        std::fprintf(stderr, "nuvapp: %s\n", lock.refusalMessage().toLocal8Bit().constData());
        if (!lock.errorString().isEmpty())
            std::fprintf(stderr, "nuvapp: %s\n", lock.errorString().toLocal8Bit().constData());
        return platform::Application::refuseStart(argc, argv, lock.refusalTitle(), lock.refusalMessage());
    }

    registerLaunchScreens(platform::Storyboard::main(), loadFeatureLibrary);
    platform::Application::run(argc, argv, std::make_unique<AppDelegate>());
    return 0;
}
