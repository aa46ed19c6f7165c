// Cost of a one-leaf write and of reading one company's node, in a hosted tree of 1,000 service
// entries against one of 100,000. The counted work (SQLite virtual-machine steps and rows stepped
// through) does not depend on the disk or its cache, so the figures are stable from run to run; the
// ratio between the two trees should stay at 2 or below.
//
// It also prints the time of one acknowledged write with commits that wait for the disk (the
// store's setting: the write survives a power cut) against commits that wait only for the
// operating system (the earlier setting: it survives a killed process only). That figure depends on
// the disk; run the benchmark with its temporary folder on the device's real file system.
//
//   bench_database [--entries-small N] [--entries-large N]

#include "platform/cloud/backend/TreeStore.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using platform::cloud::TreeStore;

namespace {

constexpr int equipmentPerCompany = 10;
constexpr int servicesPerEquipment = 10;
constexpr int rounds = 50;

QVariantMap serviceEntry(int n)
{
    return QVariantMap { { "Fecha", QString("07/03/2019") }, { "Hora", QString("09:%1").arg(n % 60) },
        { "ID", QString::number(n) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

// /Servicio/<company>/Equipos/<serial>/Servicios/<folio>/..., with the measured company "ACME"
// the same size in both trees.
bool fill(TreeStore &store, int entries)
{
    const int perCompany = equipmentPerCompany * servicesPerEquipment;
    const int companies = std::max(1, entries / perCompany);
    if (store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        const QString company = c == 0 ? QString("ACME") : QString("Empresa %1").arg(c);
        for (int e = 0; e < equipmentPerCompany; ++e) {
            QVariantMap services;
            for (int s = 0; s < servicesPerEquipment; ++s, ++n)
                services.insert(QString("JP%1").arg(n, 6, 10, QChar('0')), serviceEntry(n));
            const QString path = QString("/Servicio/%1/Equipos/S%2").arg(company).arg(e);
            if (store.set(path, QVariantMap { { "Marca", "Frío" }, { "Servicios", services } }))
                return false;
        }
    }
    return !store.commit();
}

struct Figures
{
    double writeSteps = 0, readSteps = 0, readRows = 0, writeUs = 0, readUs = 0;
};

Figures measure(int entries, bool durable = true)
{
    Figures f;
    QTemporaryDir dir;
    TreeStore store;
    TreeStore::Options options;
    options.durableCommits = durable;
    if (store.open(dir.path(), options) || !fill(store, entries)) {
        std::fprintf(stderr, "cannot build a tree of %d entries\n", entries);
        return f;
    }
    QElapsedTimer timer;
    store.resetStats();
    timer.start();
    for (int i = 0; i < rounds; ++i)
        store.set("/Servicio/ACME/Equipos/S5/Servicios/JP000055/Hora", QString("10:%1").arg(i));
    f.writeUs = timer.nsecsElapsed() / 1000.0 / rounds;
    f.writeSteps = double(store.stats().vmSteps) / rounds;

    store.resetStats();
    timer.restart();
    int children = 0;
    for (int i = 0; i < rounds; ++i)
        children += store.value("/Servicio/ACME").toMap().value("Equipos").toMap().size();
    f.readUs = timer.nsecsElapsed() / 1000.0 / rounds;
    f.readSteps = double(store.stats().vmSteps) / rounds;
    f.readRows = double(store.stats().rowsRead) / rounds;
    if (children != rounds * equipmentPerCompany)
        std::fprintf(stderr, "unexpected read result\n");
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int small = bench::intOption(args, "--entries-small", 1000);
    const int large = bench::intOption(args, "--entries-large", 100000);
    const Figures a = measure(small);
    const Figures b = measure(large);
    const Figures osOnly = measure(small, false);
    QTextStream out(stdout);
    bench::Comparison table(out, 28, 16, 16, 1);
    table.header("", QString("%1 entries").arg(small), QString("%1 entries").arg(large));
    table.line("write: sqlite vm steps", a.writeSteps, b.writeSteps);
    table.line("write: microseconds (disk)", a.writeUs, b.writeUs);
    table.line("read ACME: sqlite vm steps", a.readSteps, b.readSteps);
    table.line("read ACME: rows read", a.readRows, b.readRows);
    table.line("read ACME: microseconds", a.readUs, b.readUs);
    out << QString("one acknowledged write, %1 entries: %2 us when it survives a killed process only, "
                   "%3 us when it survives a power cut\n")
               .arg(small)
               .arg(osOnly.writeUs, 0, 'f', 1)
               .arg(a.writeUs, 0, 'f', 1);
    if (a.writeSteps <= 0 || a.readSteps <= 0) {
        out << "SQLite statement counters unavailable; compare the rows read and times above\n";
        return 2;
    }
    return bench::verdict(out,
        bench::ratio(b.writeSteps, a.writeSteps) <= 2.0 && bench::ratio(b.readSteps, a.readSteps) <= 2.0,
        "counted work grows at most 2x", "counted work grows more than 2x");
}
