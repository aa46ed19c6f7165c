#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QHash>
#include <QString>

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

    void registerScreen(const QString &identifier, Factory factory);
    bool hasScreen(const QString &identifier) const { return factories_.contains(identifier); }
    void setInitialScreen(const QString &identifier) { initial_ = identifier; }
    QString initialScreen() const { return initial_; }

    // A new screen, or null (logged) for an unknown identifier.
    ViewController *instantiateViewController(const QString &identifier) const;
    ViewController *instantiateInitialViewController() const;

    void registerSegue(const QString &source, const QString &identifier, const QString &destination,
                       SegueKind kind = SegueKind::Show);
    std::optional<SegueDefinition> segue(const QString &source, const QString &identifier) const;
    // For a screen: by its storyboard identifier, then its class and base-class names.
    std::optional<SegueDefinition> segueFor(const ViewController *source, const QString &identifier) const;

private:
    QString name_;
    QString initial_;
    QHash<QString, Factory> factories_;
    QHash<QString, QHash<QString, SegueDefinition>> segues_;
};

} // namespace platform
