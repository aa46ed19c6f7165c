/*
 * Keeps a board of screen factories and segue definitions, each keyed by identifier, that callers
 * fill with registerScreen and registerSegue and then query. Every lookup that misses first gives
 * the on-demand loader its one chance to register more, then tries again; a miss after that loader
 * answered failure goes to the unavailable handler. Duplicate registrations are refused and
 * recorded in problems_, and a segue's source is found by storyboard identifier or, for a live
 * controller, by its chain of class names.
 */
#include "platform/ui/Storyboard.h"

#include "platform/app/Log.h"
#include "platform/ui/ViewController.h"

#include <utility>

namespace platform {

Storyboard::Storyboard(const QString &name)
    : name_(name)
{ }

Storyboard &Storyboard::main()
{
    // A function-local static, so the main board is built on the first call and the same object is
    // returned on every call after.
    static Storyboard board(QStringLiteral("Main"));
    return board;
}

bool Storyboard::registerScreen(const QString &identifier, Factory factory)
{
    // Refused rather than replaced, so the first factory stays; the message goes both to the log
    // and to problems_, where tests read it.
    if (factories_.contains(identifier)) {
        const QString problem = QStringLiteral("screen %1 registered twice").arg(identifier);
        qCWarning(lcUi) << "storyboard" << name_ << problem;
        problems_ << problem;
        return false;
    }
    factories_.insert(identifier, std::move(factory));
    return true;
}

bool Storyboard::loadOnDemand() const
{
    if (!onDemand_)
        return false;
    // std::exchange clears onDemand_ before the loader runs, so it runs at most once, and a lookup
    // made from inside the loader finds no loader and returns false instead of recursing.
    const std::function<bool(Storyboard &)> load = std::exchange(onDemand_, nullptr);
    // Registration changes the board; only the loading itself happens from a const lookup.
    onDemandFailed_ = !load(const_cast<Storyboard &>(*this));
    return true;
}

void Storyboard::reportUnavailable(const QString &identifier) const
{
    // Silent unless the loader has run and failed; a miss with no loader, or after a successful
    // load, is only logged by the caller.
    if (onDemandFailed_ && unavailable_)
        unavailable_(identifier);
}

ViewController *Storyboard::instantiateViewController(const QString &identifier) const
{
    // The loader is tried only on a miss; asking for a registered identifier never triggers it.
    if (!factories_.contains(identifier))
        loadOnDemand();
    const auto it = factories_.constFind(identifier);
    // An identifier registered with an empty std::function counts as missing.
    if (it == factories_.constEnd() || !*it) {
        qCWarning(lcUi) << "storyboard" << name_ << "has no screen" << identifier;
        reportUnavailable(identifier);
        return nullptr;
    }
    ViewController *vc = (*it)();
    // A controller whose factory already gave it a storyboard identifier keeps it; otherwise it
    // learns this board and the identifier it came from, which findSegueFor tries first.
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

bool Storyboard::registerSegue(
    const QString &source, const QString &identifier, const QString &destination, SegueKind kind)
{
    // operator[] creates the source's inner table on first use, so a segue can be registered
    // before its source screen is.
    auto &from = segues_[source];
    if (from.contains(identifier)) {
        const QString problem = QStringLiteral("segue %1 from %2 registered twice").arg(identifier, source);
        qCWarning(lcUi) << "storyboard" << name_ << problem;
        problems_ << problem;
        return false;
    }
    from.insert(identifier, SegueDefinition { identifier, destination, kind });
    return true;
}

QStringList Storyboard::screenIdentifiers() const
{
    // Loaded first so the list, and the destination check below, cover the screens the loader
    // would add.
    loadOnDemand();
    QStringList ids = factories_.keys();
    ids.sort();
    return ids;
}

QStringList Storyboard::missingDestinations() const
{
    loadOnDemand();
    QStringList missing;
    for (auto from = segues_.constBegin(); from != segues_.constEnd(); ++from) {
        for (const SegueDefinition &segue : from.value()) {
            // For example, a "Servicio" segue from "SideViewController" to a "Servicio" screen
            // nobody registered gives "SideViewController -> Servicio -> Servicio".
            if (!factories_.contains(segue.destination))
                missing
                    << QStringLiteral("%1 -> %2 -> %3").arg(from.key(), segue.identifier, segue.destination);
        }
    }
    missing.sort();
    return missing;
}

std::optional<Storyboard::SegueDefinition> Storyboard::segue(
    const QString &source, const QString &identifier) const
{
    if (auto found = findSegue(source, identifier))
        return found;
    // The second try happens only when the loader ran during this call; once it has run, later
    // misses go straight to the report.
    if (loadOnDemand()) {
        if (auto found = findSegue(source, identifier))
            return found;
    }
    reportUnavailable(identifier);
    return std::nullopt;
}

std::optional<Storyboard::SegueDefinition> Storyboard::segueFor(
    const ViewController *source, const QString &identifier) const
{
    if (auto found = findSegueFor(source, identifier))
        return found;
    if (loadOnDemand()) {
        if (auto found = findSegueFor(source, identifier))
            return found;
    }
    reportUnavailable(identifier);
    return std::nullopt;
}

std::optional<Storyboard::SegueDefinition> Storyboard::findSegue(
    const QString &source, const QString &identifier) const
{
    const auto from = segues_.constFind(source);
    if (from == segues_.constEnd())
        return std::nullopt;
    const auto it = from->constFind(identifier);
    if (it == from->constEnd())
        return std::nullopt;
    return *it;
}

std::optional<Storyboard::SegueDefinition> Storyboard::findSegueFor(
    const ViewController *source, const QString &identifier) const
{
    if (!source)
        return std::nullopt;
    if (!source->storyboardIdentifier().isEmpty()) {
        if (auto found = findSegue(source->storyboardIdentifier(), identifier))
            return found;
    }
    // Walks from the most derived class up to QObject, so a segue registered on a base class
    // serves every subclass unless the storyboard identifier or a nearer class defines the same
    // identifier. className() is the name moc records, including any namespace.
    for (const QMetaObject *mo = source->metaObject(); mo; mo = mo->superClass()) {
        if (auto found = findSegue(QString::fromLatin1(mo->className()), identifier))
            return found;
    }
    return std::nullopt;
}

} // namespace platform
