// Cost of preparing the form's company list (the names offered by the company field) in a hosted
// tree of 10,000 companies with 50 services each, against one of 10,000 companies with 1 service
// each. The form needs the keys of "/Servicio" only, so the counted work should stay within 1.5
// times the small tree's, however many services each company has.
//
// The work is counted as instructions under callgrind (the tool runs this program again on the
// tree already built, counting only from the request of the list to its delivery), which depends
// neither on the disk nor on the machine's load. Wall-clock times are printed for reference.
//
//   bench_companylist [--companies N] [--services-large N] [--services-small N]
//
// Exit status: 0 target met, 1 target missed, 2 instructions could not be counted.

#include "platform/app/Clock.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"
#include "servicesheet/model/FormLookup.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>

using platform::cloud::Database;
using platform::cloud::TreeStore;

namespace {

// /Servicio/<company>/{Informacion, Equipos/S1/{Marca, Modelo, Equipo, Servicios/<folio>...}}.
bool seed(const QString &hostedDir, int companies, int servicesPerCompany)
{
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap services;
        for (int s = 0; s < servicesPerCompany; ++s, ++n)
            services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), bench::serviceEntry(n));
        const QVariantMap company { { "Informacion",
                                        QVariantMap { { "Direccion", "Av. Juárez 12" },
                                            { "Ciudad", "Guadalajara" },
                                            { "Correo", "compras@empresa.mx" } } },
            { "Equipos",
                QVariantMap { { "S1",
                    QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                        { "Servicios", services } } } } } };
        if (store.set(QString("/Servicio/Empresa %1 S:A:").arg(c), company))
            return false;
    }
    return !store.commit();
}

bool listOnce(Database &db, int expected)
{
    FormLookup lookup(db.reference());
    bool done = false;
    int names = 0;
    lookup.observeCompanies([&](const QStringList &list) {
        names = int(list.size());
        done = true;
    });
    bench::waitFor(done);
    return names == expected;
}

// The list prepared on a client that has already read something else ("/Version"), so that only
// the list's own work is counted.
int measureOne(const QString &hostedDir, int companies, double *microseconds)
{
    Database::Options options;
    options.hostedDir = hostedDir;
    options.pollIntervalMs = 3600 * 1000;
    Database db(options);
    bool warm = false;
    db.reference("/Version").observeSingleEvent(nullptr, [&](const auto &) { warm = true; });
    bench::waitFor(warm);
    const bool ok = bench::counted(microseconds, [&] { return listOnce(db, companies); });
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    platform::Clock::setFake(QDateTime::currentDateTime());
    bench::GrowthBench list;
    list.title = "company list";
    list.columnWidth = 22;
    list.smallOption = "--services-small";
    list.largeOption = "--services-large";
    list.caseName = [](int companies, int services) {
        return QString("%1 x %2 services").arg(companies).arg(services);
    };
    list.seed = seed;
    list.measureOne = measureOne;
    list.failure = "the company list did not hold every company";
    return bench::runGrowthBench(app.arguments(), list);
}
