#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace platform {

class PhoneWindow;
class Storyboard;

// The application object: holds the delegate and the main window and passes the process's
// life-cycle events to the delegate. shared() works in any process that has a QApplication,
// including tests that never call run().
class Application : public QObject
{
    Q_OBJECT
public:
    static Application &shared();

    ApplicationDelegate *delegate() const { return delegate_; }
    // Not owned: run() owns the delegate it is given; a test keeps its own.
    void setDelegate(ApplicationDelegate *delegate) { delegate_ = delegate; }

    // The main window: the one that turns with the device and hosts presented screens.
    PhoneWindow *window() const;
    void setWindow(PhoneWindow *window);

    // The delegate's answer for window; all four orientations without a delegate.
    unsigned supportedInterfaceOrientations(PhoneWindow *window);

    // The process's application main: creates the QApplication, the main window with the main
    // storyboard's initial screen, hands the window to the delegate, calls didFinishLaunching,
    // shows the window and runs the event loop. Returns the event loop's exit code.
    static int run(int argc, char **argv, std::unique_ptr<ApplicationDelegate> delegate);
    static int run(int argc, char **argv, std::unique_ptr<ApplicationDelegate> delegate,
        const Storyboard &mainStoryboard);
    // A start that may not go on: shows the person why, in the platform's own message box, and
    // returns the exit code (1) once it is closed. Nothing of the application is made. With
    // NUVAPP_QUIT_AFTER_FIRST_FRAME set it closes right after it has been drawn.
    static int refuseStart(int argc, char **argv, const QString &title, const QString &message);

private:
    Application();
    void watchApplicationState();
    void applicationStateChanged(Qt::ApplicationState state);

    ApplicationDelegate *delegate_ = nullptr;
    QPointer<PhoneWindow> window_;
    Qt::ApplicationState lastState_ = Qt::ApplicationInactive;
    bool watching_ = false;
};

} // namespace platform
