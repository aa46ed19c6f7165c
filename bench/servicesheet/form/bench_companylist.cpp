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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

constexpr double target = 1.5;

QVariantMap entry(int n)
{
    return { { "Hora", QString("9:%1").arg(n % 60) }, { "Fecha", QString("%1:3:2019").arg(n % 28 + 1) },
        { "ID", QString("tecnico%1").arg(n % 40) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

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
            services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), entry(n));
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
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    while (!warm)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_START_INSTRUMENTATION;
    const bool ok = listOnce(db, companies);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (microseconds)
        *microseconds = timer.nsecsElapsed() / 1000.0;
    return ok ? 0 : 1;
}

double instructions(const QString &valgrind, const QString &hostedDir, int companies, const QString &outDir)
{
    if (valgrind.isEmpty() || !NUV_HAVE_CALLGRIND)
        return -1;
    const QString out = outDir + "/callgrind." + QFileInfo(hostedDir).fileName();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(valgrind,
        { "--tool=callgrind", "--instr-atstart=no", "--quiet", "--callgrind-out-file=" + out,
            QCoreApplication::applicationFilePath(), "--measure-one", hostedDir,
            QString::number(companies) });
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the measured run under callgrind failed\n");
        return -1;
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression total(QStringLiteral("^totals:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = total.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    platform::Clock::setFake(QDateTime::currentDateTime());
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "--measure-one")
        return measureOne(args.at(2), args.at(3).toInt(), nullptr);

    int companies = 10000, servicesLarge = 50, servicesSmall = 1;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == "--companies")
            companies = args.at(i + 1).toInt();
        if (args.at(i) == "--services-large")
            servicesLarge = args.at(i + 1).toInt();
        if (args.at(i) == "--services-small")
            servicesSmall = args.at(i + 1).toInt();
    }

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString small = dir.path() + "/small", large = dir.path() + "/large";
    QElapsedTimer seeding;
    seeding.start();
    if (!seed(small, companies, servicesSmall) || !seed(large, companies, servicesLarge)) {
        std::fprintf(stderr, "cannot build the hosted trees\n");
        return 2;
    }
    QTextStream out(stdout);
    out << QString("trees built in %1 s\n").arg(seeding.elapsed() / 1000.0, 0, 'f', 1);

    double smallUs = 0, largeUs = 0;
    if (measureOne(small, companies, &smallUs) || measureOne(large, companies, &largeUs)) {
        std::fprintf(stderr, "the company list did not hold every company\n");
        return 2;
    }
    const QString valgrind = QStandardPaths::findExecutable("valgrind");
    const double smallIr = instructions(valgrind, small, companies, dir.path());
    const double largeIr = instructions(valgrind, large, companies, dir.path());

    const QString smallName = QString("%1 x %2 services").arg(companies).arg(servicesSmall);
    const QString largeName = QString("%1 x %2 services").arg(companies).arg(servicesLarge);
    out << QString("%1 %2 %3 %4\n")
               .arg("company list", -34)
               .arg(smallName, 22)
               .arg(largeName, 22)
               .arg("ratio", 8);
    auto line = [&](const QString &what, double a, double b) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(what, -34)
                   .arg(a, 22, 'f', 0)
                   .arg(b, 22, 'f', 0)
                   .arg(a > 0 ? b / a : 0.0, 8, 'f', 2);
    };
    line("instructions (callgrind)", smallIr, largeIr);
    line("microseconds (disk, for reference)", smallUs, largeUs);
    out.flush();
    if (smallIr <= 0 || largeIr <= 0) {
        out << "instructions could not be counted (valgrind with callgrind is needed)\n";
        return 2;
    }
    const bool ok = largeIr / smallIr <= target;
    out << (ok ? "target met: counted work grows at most 1.5x\n"
               : "TARGET MISSED: counted work grows more than 1.5x\n");
    return ok ? 0 : 1;
}
