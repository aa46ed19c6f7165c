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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using platform::cloud::TreeStore;

namespace {

constexpr int rounds = 5;

QVariantMap entry(int n)
{
    return { { "Hora", QString("9:%1").arg(n % 60) }, { "Fecha", QString("%1:3:2019").arg(n % 28 + 1) },
        { "ID", QString("tecnico%1").arg(n % 40) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

// /Servicio/<company>/{Informacion, Equipos/S1/{Marca, Servicios/<folio>...}}
bool seed(TreeStore &store, int companies, int servicesPerCompany)
{
    if (store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap services;
        for (int s = 0; s < servicesPerCompany; ++s, ++n)
            services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), entry(n));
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

double ratio(double large, double small)
{
    return small > 0 ? large / small : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int companies = 10000, servicesLarge = 50, servicesSmall = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == "--companies")
            companies = args.at(i + 1).toInt();
        if (args.at(i) == "--services-large")
            servicesLarge = args.at(i + 1).toInt();
        if (args.at(i) == "--services-small")
            servicesSmall = args.at(i + 1).toInt();
    }
    const Figures a = measure(companies, servicesSmall);
    const Figures b = measure(companies, servicesLarge);
    QTextStream out(stdout);
    out << QString("keys of /Servicio, %1 companies\n").arg(companies);
    out << QString("%1 %2 %3 %4\n")
               .arg("", -28)
               .arg(QString("%1 service(s) each").arg(servicesSmall), 20)
               .arg(QString("%1 services each").arg(servicesLarge), 20)
               .arg("ratio", 8);
    auto line = [&](const char *what, double x, double y) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(what, -28)
                   .arg(x, 20, 'f', 1)
                   .arg(y, 20, 'f', 1)
                   .arg(ratio(y, x), 8, 'f', 2);
    };
    line("sqlite vm steps", a.steps, b.steps);
    line("rows read", a.rows, b.rows);
    line("statements", a.statements, b.statements);
    line("microseconds", a.microseconds, b.microseconds);
    if (a.keys != companies || b.keys != companies) {
        out << "WRONG RESULT: the key lists do not hold every company\n";
        return 1;
    }
    if (a.steps <= 0) {
        out << "SQLite statement counters unavailable; compare the rows read above\n";
        return 2;
    }
    const bool ok = ratio(b.steps, a.steps) <= 1.5 && ratio(b.rows, a.rows) <= 1.5;
    out << (ok ? "target met: counted work grows at most 1.5x\n"
               : "TARGET MISSED: counted work grows more than 1.5x\n");
    return ok ? 0 : 1;
}
