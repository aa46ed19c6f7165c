// Cost of recording one sheet on the busiest road (a known company and equipment, a new service
// entry) in a hosted tree of 10,000 companies and 100,000 service entries, against one of 10
// companies. The writer reads only the company's own node, so the counted work should stay within
// twice the small tree's.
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NUV_HAVE_CALLGRIND 1
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define NUV_HAVE_CALLGRIND 0
#endif

using platform::cloud::Database;
using platform::cloud::TreeStore;

namespace {

constexpr int equipmentPerCompany = 5;
const QString measuredCompany = QStringLiteral("Acme S.A.");

QVariantMap entry(int n)
{
    return { { "Hora", QString("9:%1").arg(n % 60) }, { "Fecha", QString("%1:3:2019").arg(n % 28 + 1) },
        { "ID", QString("tecnico%1").arg(n % 40) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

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
                services.insert(QString("JP%1").arg(n, 6, 10, QChar('0')), entry(n));
            equipment.insert(QString("S%1").arg(e),
                QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                    { "Servicios", services } });
        }
        const QVariantMap company { { "Informacion",
                                        QVariantMap { { "Direccion", "Av. Juárez 12" },
                                            { "Estado", "Jalisco" }, { "Ciudad", "Guadalajara" },
                                            { "Telefono", "3312345678" }, { "Celular", "" },
                                            { "Correo", "compras@empresa.mx" } } },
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
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_START_INSTRUMENTATION;
    const bool ok = writeOne(writer, folio);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (microseconds)
        *microseconds = timer.nsecsElapsed() / 1000.0;
    return ok ? 0 : 1;
}

// Instructions counted by callgrind for one measured sheet; -1 when they cannot be counted.
double instructions(
    const QString &valgrind, const QString &hostedDir, const QString &folio, const QString &outDir)
{
    if (valgrind.isEmpty() || !NUV_HAVE_CALLGRIND)
        return -1;
    const QString out = outDir + "/callgrind." + folio;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(valgrind,
        { "--tool=callgrind", "--instr-atstart=no", "--quiet", "--callgrind-out-file=" + out,
            QCoreApplication::applicationFilePath(), "--measure-one", hostedDir, folio });
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the measured run under callgrind failed\n");
        return -1;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // "summary:" is what was counted before the first dump (nothing, counting starts later);
    // "totals:" is the whole measured run.
    const QRegularExpression total(QStringLiteral("^totals:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = total.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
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

    int largeCompanies = 10000, largeServices = 100000, smallCompanies = 10;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == "--companies-large")
            largeCompanies = args.at(i + 1).toInt();
        if (args.at(i) == "--services-large")
            largeServices = args.at(i + 1).toInt();
        if (args.at(i) == "--companies-small")
            smallCompanies = args.at(i + 1).toInt();
    }
    const int perCompany = std::max(1, largeServices / std::max(1, largeCompanies));

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString small = dir.path() + "/small", large = dir.path() + "/large";
    QElapsedTimer seeding;
    seeding.start();
    if (!seed(small, smallCompanies, perCompany) || !seed(large, largeCompanies, perCompany)) {
        std::fprintf(stderr, "cannot build the hosted trees\n");
        return 2;
    }
    QTextStream out(stdout);
    out << QString("trees built in %1 s (%2 services per company)\n")
               .arg(seeding.elapsed() / 1000.0, 0, 'f', 1)
               .arg(perCompany);

    double smallUs = 0, largeUs = 0;
    if (measureOne(small, "JP900001", &smallUs) || measureOne(large, "JP900001", &largeUs)) {
        std::fprintf(stderr, "a sheet was not recorded as a new service entry\n");
        return 2;
    }
    const QString valgrind = QStandardPaths::findExecutable("valgrind");
    const double smallIr = instructions(valgrind, small, "JP900002", dir.path());
    const double largeIr = instructions(valgrind, large, "JP900002", dir.path());

    const QString smallName = QString("%1 companies").arg(smallCompanies);
    const QString largeName = QString("%1 companies").arg(largeCompanies);
    out << QString("%1 %2 %3 %4\n")
               .arg("one sheet, new service entry", -34)
               .arg(smallName, 18)
               .arg(largeName, 18)
               .arg("ratio", 8);
    auto line = [&](const QString &what, double a, double b) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(what, -34)
                   .arg(a, 18, 'f', 0)
                   .arg(b, 18, 'f', 0)
                   .arg(a > 0 ? b / a : 0.0, 8, 'f', 2);
    };
    line("instructions (callgrind)", smallIr, largeIr);
    line("microseconds (disk, for reference)", smallUs, largeUs);
    out.flush();
    if (smallIr <= 0 || largeIr <= 0) {
        out << "instructions could not be counted (valgrind with callgrind is needed)\n";
        return 2;
    }
    const bool ok = largeIr / smallIr <= 2.0;
    out << (ok ? "target met: counted work grows at most 2x\n"
               : "TARGET MISSED: counted work grows more than 2x\n");
    return ok ? 0 : 1;
}
