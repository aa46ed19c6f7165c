// Cost of recording one sheet on the busiest road (a known company and equipment, a new service
// entry) in a hosted tree of 10,000 companies and 100,000 service entries, against one of 10
// companies. The writer reads only the keys below the company and its equipment, so the counted
// work should stay within twice the small tree's.
//
// The work is counted as instructions under callgrind (the tool runs this program again, on the
// tree already built, with counting switched on only around the one sheet), which depends neither
// on the disk nor on the machine's load. Wall-clock times are printed beside them for reference.
//
//   bench_servicerecords [--companies-large N] [--services-large N] [--companies-small N]
//
// Exit status: 0 target met, 1 target missed, 2 instructions could not be counted.

#include "platform/app/Clock.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"
#include "servicesheet/model/ServiceRecordWriter.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using platform::cloud::Database;
using platform::cloud::TreeStore;

namespace {

constexpr int equipmentPerCompany = 5;
const QString measuredCompany = QStringLiteral("Acme S.A.");

// /Servicio/<company>/{Informacion, Equipos/<serial>/{Marca, Modelo, Equipo, Servicios/<folio>}}, in
// one transaction, with the measured company the same size in every tree.
bool seed(const QString &hostedDir, int companies, int servicesPerCompany)
{
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    const int perEquipment = std::max(1, servicesPerCompany / equipmentPerCompany);
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        const QString key
            = c == 0 ? QString(measuredCompany).replace('.', ':') : QString("Empresa %1").arg(c);
        QVariantMap equipment;
        for (int e = 0; e < equipmentPerCompany; ++e) {
            QVariantMap services;
            for (int s = 0; s < perEquipment; ++s, ++n)
                services.insert(QString("JP%1").arg(n, 6, 10, QChar('0')), bench::serviceEntry(n));
            equipment.insert(QString("S%1").arg(e),
                QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                    { "Servicios", services } });
        }
        const QVariantMap company { { "Informacion", bench::companyInformation() },
            { "Equipos", equipment } };
        if (store.set("/Servicio/" + key, company))
            return false;
    }
    return !store.commit();
}

ServiceRecords sheet(const QString &folio)
{
    ServiceSheetValues v;
    v.Empresa = measuredCompany;
    v.NumSerie = "S2";
    v.Marca = "Frío Max";
    v.Modelo = "FM-2";
    v.Equipo = "Refrigerador";
    v.Preventivo = true;
    v.FolioDef = folio;
    v.fecha_D = "7:3:2019";
    v.hora_D = "9:5";
    return *buildServiceRecords(v, QStringLiteral("bench-user"));
}

bool writeOne(ServiceRecordWriter &writer, const QString &folio)
{
    bool done = false, ok = false;
    writer.writeServiceRecords(sheet(folio), [&](const ServiceRecordOutcome &o) {
        done = true;
        ok = o.ok() && o.write && o.write->road == ServiceRecordWrite::Road::ServiceEntry;
    });
    bench::waitFor(done);
    return ok;
}

// One sheet written into the tree at hostedDir after a first one has warmed the client, the
// statements and the page cache; only the second is counted (and timed).
int measureOne(const QString &hostedDir, const QString &folio, double *microseconds)
{
    Database::Options options;
    options.hostedDir = hostedDir;
    options.pollIntervalMs = 3600 * 1000;
    Database db(options);
    ServiceRecordWriter writer(&db);
    if (!writeOne(writer, "WARM" + folio))
        return 1;
    const bool ok = bench::counted(microseconds, [&] { return writeOne(writer, folio); });
    return ok ? 0 : 1;
}

// Instructions counted by callgrind for one measured sheet; -1 when they cannot be counted.
double instructions(const QString &hostedDir, const QString &folio, const QString &outDir)
{
    return bench::callgrindInstructions(
        { "--measure-one", hostedDir, folio }, outDir + "/callgrind." + folio);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // No timer of the client (change polling) fires during a measurement.
    platform::Clock::setFake(QDateTime::currentDateTime());
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "--measure-one")
        return measureOne(args.at(2), args.at(3), nullptr);

    const int largeCompanies = bench::intOption(args, "--companies-large", 10000);
    const int largeServices = bench::intOption(args, "--services-large", 100000);
    const int smallCompanies = bench::intOption(args, "--companies-small", 10);
    const int perCompany = std::max(1, largeServices / std::max(1, largeCompanies));

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString small = dir.path() + "/small", large = dir.path() + "/large";
    QTextStream out(stdout);
    const auto seedBoth
        = [&] { return seed(small, smallCompanies, perCompany) && seed(large, largeCompanies, perCompany); };
    if (!bench::buildTrees(out, seedBoth, QString(" (%1 services per company)").arg(perCompany)))
        return 2;

    double smallUs = 0, largeUs = 0;
    if (measureOne(small, "JP900001", &smallUs) || measureOne(large, "JP900001", &largeUs)) {
        std::fprintf(stderr, "a sheet was not recorded as a new service entry\n");
        return 2;
    }
    const double smallIr = instructions(small, "JP900002", dir.path());
    const double largeIr = instructions(large, "JP900002", dir.path());
    return bench::growthReport(out, "one sheet, new service entry", 18,
        { QString("%1 companies").arg(smallCompanies), smallIr, smallUs },
        { QString("%1 companies").arg(largeCompanies), largeIr, largeUs }, 2.0);
}
