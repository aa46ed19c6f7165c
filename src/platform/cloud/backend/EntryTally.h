#pragma once

#include "platform/cloud/backend/ServiceCounters.h"

#include <QString>

namespace platform::cloud {

class TreeStore;

// Counts every service entry under "/Servicio" into the counters it moves, in one pass over the
// rows in path order, straight from SQLite's own UTF-8 text: half a million entries are a few
// million rows, and turning each into Qt strings and variants cost more than reading it. The
// result is what ServiceCounters::count gives entry by entry.
class EntryTally
{
public:
    struct Result
    {
        ServiceCounters::Deltas expected;
        qint64 entries = 0;
        QString error; // empty on success
    };
    static Result run(TreeStore &store);
};

} // namespace platform::cloud
