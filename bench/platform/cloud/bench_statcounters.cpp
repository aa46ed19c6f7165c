// Cost of the statistics counters that the hosted tree keeps: writing one service entry with the
// counters moved in the same transaction, against the same write with counting switched off, in a
// tree of 100,000 service entries (10,000 companies); and the time of a full recount (cloudctl
// stats rebuild) over those entries.
//
// The work is counted as instructions under callgrind (the tool runs this program again, counting
// only around the measured writes), which depends neither on the disk nor on the machine's load;
// the target is at most 1.5x for a new folio and for a sheet sent again as it was. Each
// measurement starts from its own copy of the same tree. SQLite's virtual-machine steps and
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
#include <memory>
#include <optional>
#include <vector>

using platform::cloud::ServiceCounters;
using platform::cloud::TreeStore;

namespace {

constexpr int rounds = 200;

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

// What is written, `rounds` times, for known companies and equipment (the entry alone, as the
// application writes it):
enum class Sheet {
    New, // a new folio for another company each time
    Resent, // one folio sent again as it was, as the synchronisation does after a lost answer
    Changed, // one folio written again with another date and types each time: every count moves
};

const char *sheetName(Sheet sheet)
{
    switch (sheet) {
    case Sheet::New:
        return "new";
    case Sheet::Resent:
        return "resent";
    case Sheet::Changed:
        return "changed";
    }
    return "";
}

struct Work
{
    double steps = 0, statements = 0, rows = 0, microseconds = 0;
};

Work measure(TreeStore &store, Sheet sheet)
{
    const QString again = QString("/Servicio/%1/Equipos/S1/Servicios/R").arg(company(5));
    for (int i = 0; i < 3; ++i) // warms the statements and the page cache
        store.set(QString("/Servicio/%1/Equipos/S1/Servicios/W%2").arg(company(i)).arg(i), entry(i));
    store.set(again, entry(1));
    // Paths and values are made before counting starts: only the writes are measured.
    QStringList paths;
    QList<QVariantMap> values;
    for (int i = 0; i < rounds; ++i) {
        paths.append(sheet == Sheet::New
                ? QString("/Servicio/%1/Equipos/S1/Servicios/N%2").arg(company(100 + i * 37)).arg(i)
                : again);
        values.append(entry(sheet == Sheet::Resent ? 1 : i + 2));
    }
    store.resetStats();
    Work w;
    bench::counted(&w.microseconds, [&] {
        for (int i = 0; i < rounds; ++i)
            store.set(paths.at(i), values.at(i));
        return rounds;
    });
    w.microseconds /= rounds;
    w.steps = double(store.stats().vmSteps) / rounds;
    w.statements = double(store.stats().statements) / rounds;
    w.rows = double(store.stats().rowsRead) / rounds;
    return w;
}

// Every measurement starts from its own copy of the seeded tree, so that none of them meets pages
// that an earlier one already split or dirtied.
QString copyOfTree(const QTemporaryDir &seeded, std::vector<std::unique_ptr<QTemporaryDir>> *keep)
{
    keep->push_back(std::make_unique<QTemporaryDir>());
    const QString dir = keep->back()->path();
    if (!QFile::copy(TreeStore::fileNameIn(seeded.path()), TreeStore::fileNameIn(dir)))
        return {};
    return dir;
}

// The writes on the tree in dir, counting or plain; nullopt when the tree cannot be opened.
std::optional<Work> measureIn(const QString &dir, bool counting, Sheet sheet)
{
    TreeStore store;
    TreeStore::Options options;
    options.keepCounters = counting;
    if (dir.isEmpty() || store.open(dir, options))
        return std::nullopt;
    return measure(store, sheet);
}

// Instructions per write counted by callgrind in a run of its own; -1 when they cannot be counted.
double instructions(const QString &dir, bool counting, Sheet sheet)
{
    if (dir.isEmpty())
        return -1;
    const QString out = dir + "/callgrind.out";
    const double total = bench::callgrindInstructions(
        { "--measure-one", dir, counting ? "counting" : "plain", sheetName(sheet) }, out);
    QFile::remove(out);
    return total >= 0 ? total / rounds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int companies = 10000, services = 100000;
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == "--measure-one") {
        Sheet sheet = Sheet::New;
        for (Sheet s : { Sheet::New, Sheet::Resent, Sheet::Changed }) {
            if (args.at(4) == sheetName(s))
                sheet = s;
        }
        return measureIn(args.at(2), args.at(3) == "counting", sheet) ? 0 : 1;
    }
    companies = bench::intOption(args, "--companies", companies);
    services = bench::intOption(args, "--services", services);
    QTemporaryDir seeded;
    QElapsedTimer seeding;
    seeding.start();
    {
        TreeStore store;
        if (store.open(seeded.path()) || !seed(store, companies, services)) {
            std::fprintf(stderr, "cannot build the hosted tree\n");
            return 2;
        }
    }
    QTextStream out(stdout);
    out << QString("%1 service entries in %2 companies, built in %3 s\n")
               .arg(services)
               .arg(companies)
               .arg(seeding.elapsed() / 1000.0, 0, 'f', 1);

    struct Case
    {
        Sheet sheet;
        const char *label;
    };
    const Case cases[] = { { Sheet::New, "new folio" }, { Sheet::Resent, "same sheet sent again" },
        { Sheet::Changed, "same folio, other contents" } };
    std::vector<std::unique_ptr<QTemporaryDir>> copies;
    bench::Comparison table(out, 47, 14, 12, 1, bench::Comparison::Ratio::FirstOverSecond);
    table.header("one entry written", "with counters", "without");
    double worstTargeted = 0;
    bool counted = true;
    for (const Case &c : cases) {
        const Work with = measureIn(copyOfTree(seeded, &copies), true, c.sheet).value_or(Work {});
        const Work without = measureIn(copyOfTree(seeded, &copies), false, c.sheet).value_or(Work {});
        const double withIns = instructions(copyOfTree(seeded, &copies), true, c.sheet);
        const double withoutIns = instructions(copyOfTree(seeded, &copies), false, c.sheet);
        copies.clear();
        const QString label = QString::fromLatin1(c.label);
        table.line(label + ": instructions", withIns, withoutIns);
        table.line(label + ": sqlite vm steps", with.steps, without.steps);
        table.line(label + ": statements", with.statements, without.statements);
        table.line(label + ": microseconds (disk)", with.microseconds, without.microseconds);
        counted = counted && withIns > 0 && withoutIns > 0;
        // A folio written again with other contents is not something the application does (a
        // sheet keeps its folio and its contents); it is shown for what it costs.
        if (c.sheet != Sheet::Changed)
            worstTargeted = std::max(worstTargeted, bench::ratio(withIns, withoutIns));
    }

    // A recount that finds one damaged counter, as `cloudctl stats check` and `stats rebuild` do.
    TreeStore store;
    if (store.open(seeded.path())) {
        std::fprintf(stderr, "cannot open the hosted tree again\n");
        return 2;
    }
    store.set("/Estadisticas/Empresa/" + company(7), QString("999"));
    QElapsedTimer timer;
    timer.start();
    const auto check = ServiceCounters::recount(store, false);
    const double checkSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const auto rebuild = ServiceCounters::recount(store, true);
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
    if (!counted) {
        out << "instructions could not be counted (valgrind missing); compare the figures above\n";
        return 2;
    }
    return bench::verdict(out, worstTargeted <= 1.5,
        "keeping the counters costs at most 1.5x for a new folio and a sheet sent again",
        "keeping the counters costs more than 1.5x");
}
