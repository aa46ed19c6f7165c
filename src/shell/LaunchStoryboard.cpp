#include "common/ShowAlert.h"
#include "platform/app/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/Storyboard.h"
#include "shell/LaunchView.h"
#include "shell/MainStoryboard.h"
#include "shell/menu/MenuScreens.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

const QString incompleteTitle = QStringLiteral("Instalación incompleta");

// Without the features' library the menu and the home screen still work; what needs the library
// says why it does not open, rather than doing nothing or promising the section for later.
void tellInstallationIncomplete(const QString &identifier)
{
    qCWarning(lcShell) << identifier << "cannot open: the library of the feature screens is not loaded";
    QWidget *window = platform::Application::shared().window();
    if (!window)
        return;
    // One step may ask for a segue and then its screen: one alert is enough.
    if (platform::AlertView *shown = platform::AlertView::visible(window);
        shown && shown->title() == incompleteTitle)
        return;
    showAlert(window, incompleteTitle,
        QStringLiteral("Falta una parte de NuvApp, así que esta sección no se puede abrir. "
                       "Vuelve a instalar la aplicación o avisa a soporte técnico."),
        QStringLiteral("problem"), { closingAction(QStringLiteral("Entendido")) });
}

} // namespace

// Apart from MainStoryboard.cpp: this part is linked into the application itself, which must not
// reach the features' screens but through the on-demand registration.
void registerLaunchScreens(
    platform::Storyboard &storyboard, std::function<bool(platform::Storyboard &)> loadFeatures)
{
    registerMenuScreens(storyboard);
    storyboard.setInitialScreen(QLatin1String(menuscreens::reveal));
    storyboard.setLaunchScreen([](QWidget *parent) { return new LaunchView(parent); });
    storyboard.setOnDemandUnavailable(&tellInstallationIncomplete);
    storyboard.setOnDemand([load = std::move(loadFeatures)](platform::Storyboard &board) {
        if (load && !load(board))
            return false;
        registerMenuPlaceholders(board);
        return true;
    });
}

bool loadFeatureLibrary(platform::Storyboard &storyboard)
{
    return loadFeatureLibraryIn(QCoreApplication::applicationDirPath(), storyboard);
}

bool loadFeatureLibraryIn(const QString &folder, platform::Storyboard &storyboard)
{
    QLibrary library(folder + QStringLiteral("/nuvapp_screens"));
    // Every symbol is bound now: a library that does not fit the executable fails here, once and
    // plainly, rather than at some later call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        qCCritical(lcApp) << "the screens beyond the home screen cannot be loaded:" << library.errorString();
        return false;
    }
    using Register = void (*)(platform::Storyboard &);
    const auto registerScreens = reinterpret_cast<Register>(library.resolve("nuvappRegisterFeatureScreens"));
    if (!registerScreens) {
        // The loader has nothing to say here: the file is a library, only not this one.
        qCCritical(lcApp) << "the screens beyond the home screen cannot be loaded:" << library.fileName()
                          << "has no nuvappRegisterFeatureScreens, so it is not the library of these screens";
        library.unload();
        return false;
    }
    registerScreens(storyboard);
    return true;
}
