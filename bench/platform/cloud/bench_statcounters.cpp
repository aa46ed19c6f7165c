// Cost of the statistics counters that the hosted tree keeps: writing one service entry with the
// counters moved in the same transaction, against the same write with counting switched off, in a
// tree of 100,000 service entries (10,000 companies); and the time of a full recount (cloudctl
// stats rebuild) over those entries.
//
// The work is counted as instructions under callgrind (the tool runs this program again on the
// tree already built, counting only around the measured writes), which depends neither on the
// disk nor on the machine's load; the target is at most 1.5x. SQLite's virtual-machine steps and
// statements are printed beside them: they weigh every opcode alike, so a few small index writes
// (the seven counters of an entry) count as much there as the entry's own rows.
//
//   bench_statcounters [--companies N] [--services N]
//
// Exit status: 0 target met, 1 target missed, 2 the work could not be counted.

#include "platform/cloud/backend/ServiceCounters.h"
#include "platform/cloud/backend/TreeStore.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using platform::cloud::ServiceCounters;
using platform::cloud::TreeStore;

namespace {

constexpr int rounds = 50;

// Dated over three years and every month, so that an entry moves several counters.
QVariantMap entry(int n)
{
    return bench::serviceEntry(n, QString("%1:%2:%3").arg(n % 28 + 1).arg(n % 12 + 1).arg(2019 + n % 3));
}

QString company(int c)
{
    return QString("Empresa %1").arg(c, 5, 10, QChar('0'));
}

bool seed(TreeStore &store, int companies, int services)
{
    const int perCompany = std::max(1, services / std::max(1, companies));
    if (store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap serviceMap;
        for (int s = 0; s < perCompany; ++s, ++n)
            serviceMap.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), entry(n));
        const QVariantMap record { { "Informacion", QVariantMap { { "Ciudad", "Guadalajara" } } },
            { "Equipos",
                QVariantMap {
                    { "S1", QVariantMap { { "Marca", "Frío" }, { "Servicios", serviceMap } } } } } };
        if (store.set("/Servicio/" + company(c), record))
            return false;
    }
    return !store.commit();
}

struct Work
{
    double steps = 0, statements = 0, rows = 0, microseconds = 0;
};

// `rounds` sheets for known companies and equipment: the entry alone is written, as the
// application does. fresh: a new folio each time; otherwise the same folio sent again.
// fresh: a new folio for another company each time; otherwise one folio of one company, sent again
// with other contents each time (its old counts go out, the new ones come in).
Work measure(TreeStore &store, const QString &tag, bool fresh)
{
    for (int i = 0; i < 3; ++i) // warms the statements and the page cache
        store.set(QString("/Servicio/%1/Equipos/S1/Servicios/W%2%3").arg(company(i), tag).arg(i), entry(i));
    store.set(QString("/Servicio/%1/Equipos/S1/Servicios/R%2").arg(company(5), tag), entry(1));
    store.resetStats();
    Work w;
    bench::counted(&w.microseconds, [&] {
        for (int i = 0; i < rounds; ++i) {
            const QString path = fresh
                ? QString("/Servicio/%1/Equipos/S1/Servicios/N%2%3").arg(company(100 + i * 37), tag).arg(i)
                : QString("/Servicio/%1/Equipos/S1/Servicios/R%2").arg(company(5), tag);
            store.set(path, entry(i + 2));
        }
        return rounds;
    });
    w.microseconds /= rounds;
    w.steps = double(store.stats().vmSteps) / rounds;
    w.statements = double(store.stats().statements) / rounds;
    w.rows = double(store.stats().rowsRead) / rounds;
    return w;
}

// One measurement run on the tree in dir: counting or plain, fresh or again.
int measureOne(const QString &dir, bool counting, bool fresh)
{
    TreeStore store;
    TreeStore::Options options;
    options.keepCounters = counting;
    if (store.open(dir, options))
        return 1;
    measure(store, QString("%1%2").arg(counting ? "c" : "p").arg(QCoreApplication::applicationPid()), fresh);
    return 0;
}

// Instructions per write counted by callgrind; -1 when they cannot be counted.
double instructions(const QString &dir, bool counting, bool fresh)
{
    const QString out = dir + QString("/callgrind.%1%2").arg(counting).arg(fresh);
    const double total = bench::callgrindInstructions(
        { "--measure-one", dir, counting ? "counting" : "plain", fresh ? "fresh" : "again" }, out);
    QFile::remove(out);
    return total >= 0 ? total / rounds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int companies = 10000, services = 100000;
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == "--measure-one")
        return measureOne(args.at(2), args.at(3) == "counting", args.at(4) == "fresh");
    companies = bench::intOption(args, "--companies", companies);
    services = bench::intOption(args, "--services", services);
    QTemporaryDir dir;
    TreeStore counting;
    QElapsedTimer seeding;
    seeding.start();
    if (counting.open(dir.path()) || !seed(counting, companies, services)) {
        std::fprintf(stderr, "cannot build the hosted tree\n");
        return 2;
    }
    TreeStore plain;
    TreeStore::Options off;
    off.keepCounters = false;
    if (plain.open(dir.path(), off)) {
        std::fprintf(stderr, "cannot open the hosted tree a second time\n");
        return 2;
    }
    QTextStream out(stdout);
    out << QString("%1 service entries in %2 companies, built in %3 s\n")
               .arg(services)
               .arg(companies)
               .arg(seeding.elapsed() / 1000.0, 0, 'f', 1);

    const Work newWith = measure(counting, "c", true);
    const Work newWithout = measure(plain, "p", true);
    const Work againWith = measure(counting, "c", false);
    const Work againWithout = measure(plain, "p", false);
    const double newWithIns = instructions(dir.path(), true, true);
    const double newWithoutIns = instructions(dir.path(), false, true);
    const double againWithIns = instructions(dir.path(), true, false);
    const double againWithoutIns = instructions(dir.path(), false, false);

    bench::Comparison table(out, 36, 14, 12, 1, bench::Comparison::Ratio::FirstOverSecond);
    table.header("one entry written", "with counters", "without");
    table.line("new folio: instructions", newWithIns, newWithoutIns);
    table.line("new folio: sqlite vm steps", newWith.steps, newWithout.steps);
    table.line("new folio: statements", newWith.statements, newWithout.statements);
    table.line("new folio: rows read", newWith.rows, newWithout.rows);
    table.line("new folio: microseconds (disk)", newWith.microseconds, newWithout.microseconds);
    table.line("same folio again: instructions", againWithIns, againWithoutIns);
    table.line("same folio again: sqlite vm steps", againWith.steps, againWithout.steps);
    table.line("same folio again: statements", againWith.statements, againWithout.statements);
    table.line("same folio again: microseconds (disk)", againWith.microseconds, againWithout.microseconds);

    // A recount that finds one damaged counter, as `cloudctl stats check` and `stats rebuild` do,
    // after the uncounted writes of the comparison were counted in.
    ServiceCounters::recount(counting, true);
    counting.set("/Estadisticas/Empresa/" + company(7), QString("999"));
    QElapsedTimer timer;
    timer.start();
    const auto check = ServiceCounters::recount(counting, false);
    const double checkSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const auto rebuild = ServiceCounters::recount(counting, true);
    const double rebuildSeconds = timer.nsecsElapsed() / 1e9;
    out << QString("stats check:   %1 entries counted, %2 counter(s) differ, %3 s\n")
               .arg(check.entries)
               .arg(check.differences.size())
               .arg(checkSeconds, 0, 'f', 2);
    out << QString("stats rebuild: %1 entries counted, %2 counter(s) changed, %3 s\n")
               .arg(rebuild.entries)
               .arg(rebuild.differences.size())
               .arg(rebuildSeconds, 0, 'f', 2);
    if (!check.error.isEmpty() || !rebuild.error.isEmpty() || rebuild.differences.size() != 1) {
        out << "WRONG RESULT: the recount did not find exactly the damaged counter\n";
        return 1;
    }
    if (newWithIns <= 0 || newWithoutIns <= 0 || againWithIns <= 0 || againWithoutIns <= 0) {
        out << "instructions could not be counted (valgrind missing); compare the figures above\n";
        return 2;
    }
    return bench::verdict(out,
        bench::ratio(newWithIns, newWithoutIns) <= 1.5 && bench::ratio(againWithIns, againWithoutIns) <= 1.5,
        "keeping the counters costs at most 1.5x", "keeping the counters costs more than 1.5x");
}
