/*
 * Runs "stats check" and "stats rebuild": it opens the tree store and asks ServiceCounters for a
 * recount, and only rebuild lets that recount write. Each counter that differs is printed as its
 * path, then the stored value as JSON text or "absent", then the expected value, followed by a
 * summary line with the counts.
 */
#include "StatsCommands.h"

#include "platform/cloud/backend/ServiceCounters.h"
#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreeStore.h"

using namespace platform::cloud;

bool StatsCommands::handles(const QString &command)
{
    return command == QLatin1String("stats");
}

// check: lists the counters that differ from the recount and exits 1 when there are any, changing
// nothing. rebuild: writes the recount over them, in one transaction, and lists what it changed.
int StatsCommands::run(const QString &hostedDir, const QStringList &args, Console &io)
{
    const QString action = args.value(1);
    // Exactly one action word is accepted; "stats" alone and "stats check extra" both get the
    // usage message.
    if (args.size() != 2 || (action != QLatin1String("check") && action != QLatin1String("rebuild")))
        return io.usage(QStringLiteral("stats takes one of: check, rebuild"));
    const bool apply = action == QLatin1String("rebuild");

    TreeStore store;
    if (CloudError e = store.open(hostedDir))
        return io.fail(QStringLiteral("cannot open the database in %1: %2").arg(hostedDir, e.message));
    const ServiceCounters::Recount recount = ServiceCounters::recount(store, apply);
    if (!recount.error.isEmpty())
        return io.fail(QStringLiteral("cannot recount the statistics: %1").arg(recount.error));
    for (const ServiceCounters::Difference &d : recount.differences) {
        // An invalid stored value means the counter is missing altogether, which is shown apart
        // from a stored zero or empty value.
        const QString stored = d.stored.isValid() ? QString::fromUtf8(TreeJson::toText(d.stored, false))
                                                  : QStringLiteral("absent");
        io.out(QStringLiteral("%1\t%2 -> \"%3\"").arg(d.path, stored).arg(d.expected));
    }
    const qsizetype n = recount.differences.size();
    io.out(QStringLiteral("%1 service entries counted; %2 counter(s) %3")
               .arg(recount.entries)
               .arg(n)
               .arg(apply ? QStringLiteral("changed") : QStringLiteral("differ")));
    // Only check turns differences into a failure. After rebuild the same list reports what was
    // written, and the command succeeds.
    if (!apply && n > 0)
        return io.fail(
            QStringLiteral("the counters differ from the entries; `cloudctl stats rebuild` mends them"));
    return 0;
}
