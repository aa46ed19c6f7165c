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
    const platform::cloud::CloudConfig config = platform::cloud::CloudConfig::load(arguments, &warnings);
    // Every folder is checked, then the data folder alone is made where it is missing, so that it
    // can be locked: everything else waits for the lock, and a start that finds it held leaves the
    // folders as they were.
    const auto refuse = [](const QString &why) {
        std::fprintf(stderr, "nuvapp: %s\n", why.toLocal8Bit().constData());
        return 1;
    };
    if (const QString why = platform::cloud::CloudApp::prepareDataFolder(config); !why.isEmpty())
        return refuse(why);
    // Held until the process ends.
    platform::DataFolderLock lock(platform::Paths::dataLocation());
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
        refuse(lock.refusalMessage());
        if (!lock.errorString().isEmpty())
            refuse(lock.errorString());
        return platform::Application::refuseStart(argc, argv, lock.refusalTitle(), lock.refusalMessage());
    }
    if (const QString why = platform::cloud::CloudApp::prepareFolders(config); !why.isEmpty())
        return refuse(why);

    registerLaunchScreens(platform::Storyboard::main(), loadFeatureLibrary);
    platform::Application::run(argc, argv, std::make_unique<AppDelegate>());
    return 0;
}
