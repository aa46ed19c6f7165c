/*
 * Keeps observers in a map keyed by ids taken from next_, which starts at 1 and only grows.
 * Because of that, walking the map follows the order in which observers were added, and no id is
 * handed out twice.
 */
#include "platform/cloud/ObserverRegistry.h"

#include "platform/cloud/backend/TreePath.h"

#include <algorithm>

namespace platform::cloud {

quint64 ObserverRegistry::add(Observer observer)
{
    // Whatever id the passed observer carried is replaced here.
    observer.id = next_++;
    const quint64 id = observer.id;
    observers_.emplace(id, std::move(observer));
    return id;
}

void ObserverRegistry::remove(quint64 id)
{
    observers_.erase(id);
}

void ObserverRegistry::removeAt(const QString &path)
{
    // Removes every observer at exactly this path; observers below it stay.
    std::erase_if(observers_, [&](const auto &entry) { return entry.second.path == path; });
}

ObserverRegistry::Observer *ObserverRegistry::find(quint64 id)
{
    auto it = observers_.find(id);
    // The pointer stays valid until that entry is erased.
    return it == observers_.end() ? nullptr : &it->second;
}

std::vector<quint64> ObserverRegistry::ids() const
{
    std::vector<quint64> list;
    list.reserve(observers_.size());
    for (const auto &entry : observers_)
        list.push_back(entry.first);
    return list;
}

QStringList ObserverRegistry::outermostPaths(bool onlyNeedingLoad) const
{
    QStringList paths;
    for (const auto &[id, o] : observers_) {
        // Skips observers whose owner is gone, key observers, those not needing a load when only
        // those are asked for, and paths starting with "/.info".
        if (o.ownerGone() || o.keysOnly || (onlyNeedingLoad && !o.needsLoad)
            || o.path.startsWith(QLatin1String("/.info")))
            continue;
        if (!paths.contains(o.path))
            paths.append(o.path);
    }
    // An ancestor is never longer than its descendants, so sorting by length lets one pass drop
    // covered paths: "/a/b", "/a" sorts to "/a", "/a/b", and "/a/b" is then covered by "/a".
    std::sort(
        paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a.size() < b.size(); });
    QStringList outer;
    for (const QString &p : paths) {
        const bool covered = std::any_of(
            outer.cbegin(), outer.cend(), [&](const QString &o) { return TreePath::isAncestorOrSelf(o, p); });
        if (!covered)
            outer.append(p);
    }
    return outer;
}

} // namespace platform::cloud
