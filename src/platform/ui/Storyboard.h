#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

    // Every screen identifier, sorted.
    QStringList screenIdentifiers() const;
    // "source -> identifier -> destination" for each segue whose destination is not registered.
    QStringList missingDestinations() const;
    // What registration refused so far (duplicates), in the order it happened.
    QStringList problems() const { return problems_; }

private:
    QString name_;
    QString initial_;
    QHash<QString, Factory> factories_;
    QHash<QString, QHash<QString, SegueDefinition>> segues_;
    QStringList problems_;
};

} // namespace platform
