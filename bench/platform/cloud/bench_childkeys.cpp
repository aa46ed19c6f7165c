// Cost of reading the keys of "/Servicio" (the company list) in a hosted tree of 10,000 companies
// with 50 service entries each, against one of 10,000 companies with one entry each. The read seeks
// once per company and never steps through a company's services, so the counted work (SQLite
// virtual-machine steps and rows stepped through, independent of the disk and its cache) should
// stay within 1.5 times the small tree's.
//
//   bench_childkeys [--companies N] [--services-large N] [--services-small N]
//
// Exit status: 0 target met, 1 target missed, 2 the work could not be counted.

#include "platform/cloud/backend/TreeStore.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using platform::cloud::TreeStore;

namespace {

constexpr int rounds = 5;

// /Servicio/<company>/{Informacion, Equipos/S1/{Marca, Servicios/<folio>...}}
bool seed(TreeStore &store, int companies, int servicesPerCompany)
{
    if (store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap services;
        for (int s = 0; s < servicesPerCompany; ++s, ++n)
            services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), bench::serviceEntry(n));
        const QVariantMap company { { "Informacion", QVariantMap { { "Ciudad", "Guadalajara" } } },
            { "Equipos",
                QVariantMap { { "S1", QVariantMap { { "Marca", "Frío" }, { "Servicios", services } } } } } };
        if (store.set(QString("/Servicio/Empresa %1").arg(c, 5, 10, QChar('0')), company))
            return false;
    }
    return !store.commit();
}

struct Figures
{
    double steps = 0, rows = 0, statements = 0, microseconds = 0;
    int keys = 0;
};

Figures measure(int companies, int servicesPerCompany)
{
    Figures f;
    QTemporaryDir dir;
    TreeStore store;
    if (store.open(dir.path()) || !seed(store, companies, servicesPerCompany)) {
        std::fprintf(stderr, "cannot build a tree of %d companies\n", companies);
        return f;
    }
    f.keys = int(store.childKeys("/Servicio").size()); // warms the statements and the page cache
    store.resetStats();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        store.childKeys("/Servicio");
    f.microseconds = timer.nsecsElapsed() / 1000.0 / rounds;
    f.steps = double(store.stats().vmSteps) / rounds;
    f.rows = double(store.stats().rowsRead) / rounds;
    f.statements = double(store.stats().statements) / rounds;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int companies = bench::intOption(args, "--companies", 10000);
    const int servicesLarge = bench::intOption(args, "--services-large", 50);
    const int servicesSmall = bench::intOption(args, "--services-small", 1);
    const Figures a = measure(companies, servicesSmall);
    const Figures b = measure(companies, servicesLarge);
    QTextStream out(stdout);
    out << QString("keys of /Servicio, %1 companies\n").arg(companies);
    bench::Comparison table(out, 28, 20, 20, 1);
    table.header(
        "", QString("%1 service(s) each").arg(servicesSmall), QString("%1 services each").arg(servicesLarge));
    table.line("sqlite vm steps", a.steps, b.steps);
    table.line("rows read", a.rows, b.rows);
    table.line("statements", a.statements, b.statements);
    table.line("microseconds", a.microseconds, b.microseconds);
    if (a.keys != companies || b.keys != companies) {
        out << "WRONG RESULT: the key lists do not hold every company\n";
        return 1;
    }
    if (a.steps <= 0) {
        out << "SQLite statement counters unavailable; compare the rows read above\n";
        return 2;
    }
    return bench::verdict(out, bench::ratio(b.steps, a.steps) <= 1.5 && bench::ratio(b.rows, a.rows) <= 1.5,
        "counted work grows at most 1.5x", "counted work grows more than 1.5x");
}
