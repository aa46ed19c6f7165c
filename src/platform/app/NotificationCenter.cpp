/*
 * Keeps named observer entries in the order they were added and calls the matching handlers
 * synchronously when a name is posted. Each entry carries a unique id, so post can deliver to a
 * snapshot of ids and skip any entry removed during delivery. An owner's entries are dropped
 * automatically when that owner is destroyed.
 */
#include "platform/app/NotificationCenter.h"

#include <QPointer>

#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    const bool firstForOwner = std::none_of(
        entries_.begin(), entries_.end(), [owner](const Entry &e) { return e.owner == owner; });
    entries_.push_back(Entry { owner, name, std::move(handler), nextId_++ });
    // Only the owner's first entry hooks destroyed, and that one connection removes all of the
    // owner's entries; entries with a null owner are never removed automatically.
    if (owner && firstForOwner)
        connect(owner, &QObject::destroyed, this, [this, owner] { removeObserver(owner); });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
            [&](const Entry &e) { return e.owner == owner && (name.isEmpty() || e.name == name); }),
        entries_.end());
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    // Observers may add or remove observers while being told: deliver to a snapshot, and skip
    // any that were removed meanwhile.
    std::vector<quint64> ids;
    for (const Entry &e : entries_)
        if (e.name == name)
            ids.push_back(e.id);
    for (quint64 id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry &e) { return e.id == id; });
        if (it == entries_.end())
            continue;
        // The handler is copied before the call, because the handler may add observers, which can
        // reallocate entries_ and invalidate the iterator.
        Handler h = it->handler;
        h(userInfo);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.name == name; }));
}

} // namespace platform
