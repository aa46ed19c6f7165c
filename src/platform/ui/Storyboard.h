#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

class ViewController;

// The screens of the application by identifier, the first screen, and the segues that lead from
// one screen to another. Registration is plain code:
//
//   board.registerScreen("Servicio", [] { return new ServiceHomeViewController; });
//   board.registerSegue("SideViewController", "Servicio", "Servicio", SegueKind::RevealFront);
//
// A segue's source is a storyboard identifier or a class name (so screens built in code, such as
// embedded children, have segues too). Every instantiation makes a new screen.
//
// Screens can also come on demand (setOnDemand): the application registers what its first screen
// needs and leaves the rest, with the libraries only they use, to a library it loads the first time
// a screen or a segue is asked for that is not registered. When that library cannot be
// loaded, each step that needed it is told to a handler (setOnDemandUnavailable), so the person
// hears why nothing opens.
//
// Registration is checked: a second registration of a screen identifier, or of a segue identifier
// from the same source, is refused and reported (log and problems()); missingDestinations() names
// every segue whose destination no screen answers, so a test can walk the whole board.
class Storyboard
{
public:
    using Factory = std::function<ViewController *()>;

    struct SegueDefinition
    {
        QString identifier;
        QString destination;
        SegueKind kind = SegueKind::Show;
    };

    explicit Storyboard(const QString &name = QStringLiteral("Main"));

    // The application's main storyboard, the one the application object opens at launch.
    static Storyboard &main();

    QString name() const { return name_; }

    // False (and reported) when the identifier is already taken; the first factory stays.
    bool registerScreen(const QString &identifier, Factory factory);
    bool hasScreen(const QString &identifier) const { return factories_.contains(identifier); }
    void setInitialScreen(const QString &identifier) { initial_ = identifier; }
    QString initialScreen() const { return initial_; }

    // A new screen, or null (logged) for an unknown identifier.
    ViewController *instantiateViewController(const QString &identifier) const;
    ViewController *instantiateInitialViewController() const;

    // False (and reported) when the source already has a segue of that identifier; the first stays.
    bool registerSegue(const QString &source, const QString &identifier, const QString &destination,
        SegueKind kind = SegueKind::Show);
    std::optional<SegueDefinition> segue(const QString &source, const QString &identifier) const;
    // For a screen: by its storyboard identifier, then its class and base-class names.
    std::optional<SegueDefinition> segueFor(const ViewController *source, const QString &identifier) const;

    // `load` registers the screens and segues that come on demand and answers whether it could; it
    // runs once, the first time a screen, a segue or the whole board is asked for and something is
    // not registered.
    void setOnDemand(std::function<bool(Storyboard &)> load) { onDemand_ = std::move(load); }
    bool hasOnDemand() const { return bool(onDemand_); }
    // True once the on-demand registration has run and answered that it could not register.
    bool onDemandFailed() const { return onDemandFailed_; }
    // Told, instead of opening nothing in silence, each time a screen or a segue that is not
    // registered is asked for after the on-demand registration failed: the person's step needed
    // what could not be loaded. It gets the screen's or the segue's identifier.
    void setOnDemandUnavailable(std::function<void(const QString &identifier)> unavailable)
    {
        unavailable_ = std::move(unavailable);
    }

    // The launch screen: a still picture of the first screen without its text, which the window
    // shows while the first screen is made. It draws at once (no fonts, no layouts), so the window
    // is up before the first screen's own work begins. None by default.
    using LaunchScreenFactory = std::function<QWidget *(QWidget *parent)>;
    void setLaunchScreen(LaunchScreenFactory factory) { launchScreen_ = std::move(factory); }
    // A new launch screen in `parent`, or null when the board has none.
    QWidget *instantiateLaunchScreen(QWidget *parent) const
    {
        return launchScreen_ ? launchScreen_(parent) : nullptr;
    }

    // Every screen identifier, sorted.
    QStringList screenIdentifiers() const;
    // "source -> identifier -> destination" for each segue whose destination is not registered.
    QStringList missingDestinations() const;
    // What registration refused so far (duplicates), in the order it happened.
    QStringList problems() const { return problems_; }

private:
    // Runs the on-demand registration if it has not run; true when it ran now.
    bool loadOnDemand() const;
    // A miss after a failed on-demand registration: tells the handler, if any.
    void reportUnavailable(const QString &identifier) const;
    std::optional<SegueDefinition> findSegue(const QString &source, const QString &identifier) const;
    std::optional<SegueDefinition> findSegueFor(
        const ViewController *source, const QString &identifier) const;

    QString name_;
    QString initial_;
    QHash<QString, Factory> factories_;
    QHash<QString, QHash<QString, SegueDefinition>> segues_;
    QStringList problems_;
    mutable std::function<bool(Storyboard &)> onDemand_;
    mutable bool onDemandFailed_ = false;
    std::function<void(const QString &)> unavailable_;
    LaunchScreenFactory launchScreen_;
};

} // namespace platform
