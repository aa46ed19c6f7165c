#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace platform::cloud {

// The technician each service entry under "/Servicio" belongs to: the text of its "ID". Technicians
// who share initials number their sheets alike, and the key of an entry is its folio, so a second
// technician's sheet of one equipment would take the place of the first one's entry. The hosted
// tree never lets a write do that: TreeStore checks it in the transaction of the write itself, so
// of two devices writing one folio at once only the first lands and the other hears Conflict.
//
// An entry with no "ID" (or an empty one) belongs to nobody and may be written over; removing an
// entry hands it to nobody and is allowed.
class EntryOwners
{
public:
    // The first entry that belongs to a technician in `before` and to someone else (or nobody) in
    // `after`, the node at path (ServiceCounters::holdsEntries) going from one to the other.
    static std::optional<QString> changedHands(
        const QString &path, const QVariant &before, const QVariant &after);
    // Whose the entry is; empty when it names nobody.
    static QString ownerOf(const QVariant &entry);
};

} // namespace platform::cloud
