#include "platform/app/Connectivity.h"
#include "platform/app/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/MainStoryboard.h"

#include <QString>

#include <cstdio>
#include <cstring>

// Process entry: reads the options that choose where data lives and whether the device starts
// offline, then hands control to the application object with AppDelegate.
int main(int argc, char **argv)
{
    QString hostedDir = qEnvironmentVariable("NUVAPP_HOSTED_DIR");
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

    registerLaunchScreens(platform::Storyboard::main(), loadFeatureLibrary);
    platform::Application::run(argc, argv, std::make_unique<AppDelegate>());
    return 0;
}
