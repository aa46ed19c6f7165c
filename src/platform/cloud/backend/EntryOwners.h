#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace platform::cloud {

// Each service entry under "/Servicio" belongs to the technician in its "ID" and to the one sheet
// it records (ServiceEntryLayout::sameSheet). The key of an entry is its folio, and folios repeat:
// technicians who share initials number alike, and two devices of one technician that were offline
// number from the same last folio. Either way a second sheet of one equipment would take the place
// of the first one's entry, and the first one's stored PDF would be left with no record. The hosted
// tree never lets a write do that: TreeStore checks it in the transaction of the write itself, so
// of two devices writing one folio at once only the first lands and the other hears Conflict. The
// same sheet may always be written again (a send retried after a partial failure).
//
// An entry with no "ID" (or an empty one) belongs to nobody and may be written over; removing an
// entry hands it to nobody and is allowed.
class EntryOwners
{
public:
    struct Refusal
    {
        QString entry; // the entry's path
        bool sameTechnician = false; // another sheet of its own technician, not another's
    };
    // The first entry that belongs to a technician in `before` and would go to someone else (or
    // nobody), or to another sheet, in `after`: the node at path
    // (ServiceEntryLayout::holdsEntries) going from one to the other.
    static std::optional<Refusal> refusal(const QString &path, const QVariant &before, const QVariant &after);
};

} // namespace platform::cloud
