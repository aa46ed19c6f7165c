/*
 * Compares the service entries under a node before and after a write: entries that have an owner
 * in `before` are indexed by path, and each of those paths that is still valid in `after` must
 * keep its owner and its sheet.
 */
#include "platform/cloud/backend/EntryOwners.h"

#include "platform/cloud/backend/ServiceEntryLayout.h"

#include <map>

namespace platform::cloud {

std::optional<EntryOwners::Refusal> EntryOwners::refusal(
    const QString &path, const QVariant &before, const QVariant &after)
{
    // Only entries with a non-empty owner go in; ownerless entries may be written over freely.
    std::map<QString, QVariant> owned;
    ServiceEntryLayout::forEachEntry(path, before, [&owned](const QString &entryPath, const QVariant &entry) {
        if (!ServiceEntryLayout::ownerOf(entry).isEmpty())
            owned.emplace(entryPath, entry);
    });
    // Nothing owned before means there is nothing this write could take away.
    if (owned.empty())
        return std::nullopt;
    std::optional<Refusal> refused;
    ServiceEntryLayout::forEachEntry(path, after, [&](const QString &entryPath, const QVariant &entry) {
        const auto it = owned.find(entryPath);
        // Entries new in `after`, or invalid there, are let through; once one refusal is found the
        // rest are skipped, so the first one in visiting order is reported.
        if (refused || it == owned.end() || !entry.isValid())
            return;
        const bool sameOwner = ServiceEntryLayout::ownerOf(entry) == ServiceEntryLayout::ownerOf(it->second);
        // sameTechnician is true when the owner held and only the sheet changed.
        if (!sameOwner || !ServiceEntryLayout::sameSheet(it->second, entry))
            refused = Refusal { entryPath, sameOwner };
    });
    return refused;
}

} // namespace platform::cloud
