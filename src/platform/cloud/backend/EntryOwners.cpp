#include "platform/cloud/backend/EntryOwners.h"

#include "platform/cloud/backend/ServiceCounters.h"
#include "platform/cloud/backend/TreeValue.h"

#include <map>

namespace platform::cloud {

QString EntryOwners::ownerOf(const QVariant &entry)
{
    if (!TreeValue::isMap(entry))
        return {};
    return entry.toMap().value(QStringLiteral("ID")).toString();
}

std::optional<QString> EntryOwners::changedHands(
    const QString &path, const QVariant &before, const QVariant &after)
{
    std::map<QString, QString> owners;
    ServiceCounters::forEachEntry(path, before, [&owners](const QString &entryPath, const QVariant &entry) {
        const QString owner = ownerOf(entry);
        if (!owner.isEmpty())
            owners.emplace(entryPath, owner);
    });
    if (owners.empty())
        return std::nullopt;
    std::optional<QString> changed;
    ServiceCounters::forEachEntry(path, after, [&](const QString &entryPath, const QVariant &entry) {
        const auto it = owners.find(entryPath);
        if (!changed && it != owners.end() && entry.isValid() && ownerOf(entry) != it->second)
            changed = entryPath;
    });
    return changed;
}

} // namespace platform::cloud
