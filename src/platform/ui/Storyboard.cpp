#include "platform/ui/Storyboard.h"

#include "platform/app/Log.h"
#include "platform/ui/ViewController.h"

namespace platform {

Storyboard::Storyboard(const QString &name)
    : name_(name)
{
}

Storyboard &Storyboard::main()
{
    static Storyboard board(QStringLiteral("Main"));
    return board;
}

void Storyboard::registerScreen(const QString &identifier, Factory factory)
{
    factories_.insert(identifier, std::move(factory));
}

ViewController *Storyboard::instantiateViewController(const QString &identifier) const
{
    const auto it = factories_.constFind(identifier);
    if (it == factories_.constEnd() || !*it) {
        qCWarning(lcUi) << "storyboard" << name_ << "has no screen" << identifier;
        return nullptr;
    }
    ViewController *vc = (*it)();
    if (vc && vc->storyboardIdentifier().isEmpty())
        vc->setStoryboard(this, identifier);
    return vc;
}

ViewController *Storyboard::instantiateInitialViewController() const
{
    if (initial_.isEmpty())
        return nullptr;
    return instantiateViewController(initial_);
}

void Storyboard::registerSegue(const QString &source, const QString &identifier, const QString &destination,
                               SegueKind kind)
{
    segues_[source].insert(identifier, SegueDefinition{identifier, destination, kind});
}

std::optional<Storyboard::SegueDefinition> Storyboard::segue(const QString &source,
                                                             const QString &identifier) const
{
    const auto from = segues_.constFind(source);
    if (from == segues_.constEnd())
        return std::nullopt;
    const auto it = from->constFind(identifier);
    if (it == from->constEnd())
        return std::nullopt;
    return *it;
}

std::optional<Storyboard::SegueDefinition> Storyboard::segueFor(const ViewController *source,
                                                                const QString &identifier) const
{
    if (!source)
        return std::nullopt;
    if (!source->storyboardIdentifier().isEmpty()) {
        if (auto found = segue(source->storyboardIdentifier(), identifier))
            return found;
    }
    for (const QMetaObject *mo = source->metaObject(); mo; mo = mo->superClass()) {
        if (auto found = segue(QString::fromLatin1(mo->className()), identifier))
            return found;
    }
    return std::nullopt;
}

} // namespace platform
