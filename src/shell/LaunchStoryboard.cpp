#include "platform/app/Log.h"
#include "platform/ui/Storyboard.h"
#include "shell/LaunchView.h"
#include "shell/MainStoryboard.h"
#include "shell/menu/MenuScreens.h"

#include <QCoreApplication>
#include <QLibrary>

// Apart from MainStoryboard.cpp: this part is linked into the application itself, which must not
// reach the features' screens but through the on-demand registration.
void registerLaunchScreens(
    platform::Storyboard &storyboard, std::function<void(platform::Storyboard &)> loadFeatures)
{
    registerMenuScreens(storyboard);
    storyboard.setInitialScreen(QLatin1String(menuscreens::reveal));
    storyboard.setLaunchScreen([](QWidget *parent) { return new LaunchView(parent); });
    storyboard.setOnDemand([load = std::move(loadFeatures)](platform::Storyboard &board) {
        if (load)
            load(board);
        registerMenuPlaceholders(board);
    });
}

void loadFeatureLibrary(platform::Storyboard &storyboard)
{
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/nuvapp_screens"));
    // Every symbol is bound now: a library that does not fit the executable fails here, once and
    // plainly, rather than at some later call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    using Register = void (*)(platform::Storyboard &);
    const auto registerScreens = reinterpret_cast<Register>(library.resolve("nuvappRegisterFeatureScreens"));
    if (!registerScreens) {
        qCCritical(lcApp) << "the screens beyond the home screen cannot be loaded:" << library.errorString();
        return;
    }
    registerScreens(storyboard);
}
