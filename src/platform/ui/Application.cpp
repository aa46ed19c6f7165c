#include "platform/ui/Application.h"

#include "platform/app/Localization.h"
#include "platform/app/Log.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform {

namespace {

// How long the launch screen waits for its first frame before the first screen is made anyway.
constexpr int launchScreenPatienceMs = 500;

} // namespace

Application &Application::shared()
{
    static Application *app = nullptr;
    if (!app)
        app = new Application;
    app->watchApplicationState();
    return *app;
}

Application::Application() = default;

void Application::watchApplicationState()
{
    // The application object may be asked for before the QApplication exists (main() builds the
    // delegate first); start listening as soon as there is one.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (watching_ || !gui)
        return;
    watching_ = true;
    lastState_ = gui->applicationState();
    connect(gui, &QGuiApplication::applicationStateChanged, this, &Application::applicationStateChanged);
    connect(gui, &QCoreApplication::aboutToQuit, this, [this] {
        if (delegate_)
            delegate_->applicationWillTerminate(*this);
    });
    // The object outlives nothing it refers to: it goes with the QApplication.
    connect(gui, &QObject::destroyed, this, [this] { watching_ = false; });
}

void Application::applicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState before = lastState_;
    lastState_ = state;
    if (!delegate_ || before == state)
        return;
    const bool wasHidden = before == Qt::ApplicationHidden || before == Qt::ApplicationSuspended;
    const bool isHidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    if (before == Qt::ApplicationActive)
        delegate_->applicationWillResignActive(*this);
    if (!wasHidden && isHidden)
        delegate_->applicationDidEnterBackground(*this);
    if (wasHidden && !isHidden)
        delegate_->applicationWillEnterForeground(*this);
    if (state == Qt::ApplicationActive)
        delegate_->applicationDidBecomeActive(*this);
}

PhoneWindow *Application::window() const
{
    return window_;
}

void Application::setWindow(PhoneWindow *window)
{
    window_ = window;
}

unsigned Application::supportedInterfaceOrientations(PhoneWindow *window)
{
    return delegate_ ? delegate_->supportedInterfaceOrientationsForWindow(*this, window)
                     : OrientationMask::All;
}

int Application::run(int argc, char **argv, std::unique_ptr<ApplicationDelegate> delegate)
{
    return run(argc, argv, std::move(delegate), Storyboard::main());
}

int Application::run(
    int argc, char **argv, std::unique_ptr<ApplicationDelegate> delegate, const Storyboard &mainStoryboard)
{
    // The application runs on Qt's own event loop rather than GLib's, which nothing here needs:
    // each wake-up costs it a good part less, and the home screen's phrase wakes it some ten times
    // a second for as long as it is shown. (The camera's media backend then reads its pipeline's
    // messages on a timer of its own.) A choice made in the environment stands, and none is left
    // there for what the application starts.
    const bool chooseLoop = !qEnvironmentVariableIsSet("QT_NO_GLIB");
    if (chooseLoop)
        qputenv("QT_NO_GLIB", "1");
    QApplication qapp(argc, argv);
    if (chooseLoop)
        qunsetenv("QT_NO_GLIB");
    // The application name stays the executable's: it names the default data folder.
    QApplication::setApplicationDisplayName(QStringLiteral("NuvApp"));
    QApplication::setApplicationVersion(QStringLiteral(NUVAPP_VERSION));
    Localization::install();

    Application &app = shared();
    app.setDelegate(delegate.get());

    auto window = std::make_unique<PhoneWindow>();
    app.setWindow(window.get());
    delegate->setWindow(window.get());

    // Start-up measurements end the process right after a first frame, before anything the launch
    // left for after it: the window's very first frame (the launch screen's, when there is one),
    // or with "screen" the first screen's.
    const QString quitAfter = qEnvironmentVariable("NUVAPP_QUIT_AFTER_FIRST_FRAME");
    if (!quitAfter.isEmpty()) {
        const auto quit = [] {
            std::fflush(nullptr);
            std::_Exit(0);
        };
        QObject::connect(window.get(), &PhoneWindow::firstFramePainted, quit);
        if (quitAfter != QLatin1String("screen"))
            QObject::connect(window.get(), &PhoneWindow::launchScreenPainted, quit);
    }

    // The first screen is made from the storyboard and the delegate told that launching finished
    // before the screen first shows, so that it finds the services configured.
    PhoneWindow *phone = window.get();
    ApplicationDelegate *launchDelegate = delegate.get();
    const auto launch = [&app, &mainStoryboard, phone, launchDelegate] {
        ViewController *initial = mainStoryboard.instantiateInitialViewController();
        if (!initial)
            qCWarning(lcUi) << "the main storyboard has no initial screen";
        const bool launched = launchDelegate->didFinishLaunching(app, {});
        qCDebug(lcApp) << "launch finished:" << launched;
        if (initial)
            phone->setRootViewController(initial);
    };
    if (QWidget *picture = mainStoryboard.instantiateLaunchScreen(phone)) {
        // The window shows its launch screen at once, and the first screen is made after that
        // frame; a window that is not drawn (hidden at start) gets its screen after a moment all
        // the same.
        phone->showLaunchScreen(picture);
        const auto launchOnce = [launch, done = std::make_shared<bool>(false)] {
            if (std::exchange(*done, true))
                return;
            launch();
        };
        QObject::connect(
            phone, &PhoneWindow::launchScreenPainted, phone, launchOnce, Qt::SingleShotConnection);
        QTimer::singleShot(launchScreenPatienceMs, phone, launchOnce);
        phone->show();
    } else {
        launch();
        phone->show();
    }
    const int code = qapp.exec();

    window.reset();
    app.setWindow(nullptr);
    app.setDelegate(nullptr);
    return code;
}

int Application::refuseStart(int argc, char **argv, const QString &title, const QString &message)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("NuvApp"));
    Localization::install();
    // The title stands in the box too: a window's own title is not always shown.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("NuvApp"),
        QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    box.setTextFormat(Qt::RichText);
    box.setInformativeText(message);
    box.addButton(QStringLiteral("Cerrar"), QMessageBox::AcceptRole);
    if (!qEnvironmentVariableIsEmpty("NUVAPP_QUIT_AFTER_FIRST_FRAME")) {
        QTimer::singleShot(0, &box, [&box] {
            box.repaint();
            box.accept();
        });
    }
    box.exec();
    return 1;
}

} // namespace platform
