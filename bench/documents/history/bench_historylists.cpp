// Cost of opening the history browser's lists: the company picker's list (the keys below
// "/Servicio") and then one company's equipment, in a hosted tree of 10,000 companies with 50
// services each, against one of 10,000 companies with 1 service each. The picker reads only the
// company keys, never the records below them, so the counted work should stay within 1.5 times
// the light tree's.
//
// The work is counted as instructions under callgrind (the tool runs this program again on the
// tree already built, counting only around the opening), which depends neither on the disk nor on
// the machine's load. Wall-clock times are printed beside them for reference.
//
//   bench_historylists [--companies N] [--services-heavy N] [--services-light N]
//
// Exit status: 0 target met, 1 target missed, 2 instructions could not be counted.

#include "documents/model/HistoryRows.h"
#include "platform/app/Clock.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"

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
using platform::cloud::DataSnapshot;
using platform::cloud::TreeStore;

namespace {

constexpr int equipmentPerCompany = 5;
// The company the technician opens: in the middle of the key order.
const QString openedCompany = QStringLiteral("Empresa 05000");

QVariantMap entry(int n)
{
    return { { "Hora", QString("9:%1").arg(n % 60) }, { "Fecha", QString("%1:3:2019").arg(n % 28 + 1) },
        { "ID", QString("tecnico%1").arg(n % 40) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

// /Servicio/<company>/{Informacion, Equipos/<serial>/{Marca, Modelo, Equipo, Servicios/<folio>}}.
bool seed(const QString &hostedDir, int companies, int servicesPerCompany)
{
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap equipment;
        for (int e = 0; e < equipmentPerCompany; ++e) {
            QVariantMap services;
            // Spread the company's services over its equipment; the first gets the remainder.
            const int here = servicesPerCompany / equipmentPerCompany
                + (e == 0 ? servicesPerCompany % equipmentPerCompany : 0);
            for (int s = 0; s < here; ++s, ++n)
                services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), entry(n));
            QVariantMap record { { "Marca", "Frío Max" }, { "Modelo", "FM-2" },
                { "Equipo", "Refrigerador" } };
            if (!services.isEmpty())
                record.insert("Servicios", services);
            equipment.insert(QString("S%1").arg(e), record);
        }
        const QVariantMap company { { "Informacion",
                                        QVariantMap { { "Direccion", "Av. Juárez 12" },
                                            { "Estado", "Jalisco" }, { "Ciudad", "Guadalajara" },
                                            { "Telefono", "3312345678" }, { "Celular", "" },
                                            { "Correo", "compras@empresa.mx" } } },
            { "Equipos", equipment } };
        if (store.set(QString("/Servicio/Empresa %1").arg(c, 5, 10, QChar('0')), company))
            return false;
    }
    return !store.commit();
}

// What the browser does on opening and on the first company choice: list the company keys, then
// read the chosen company's equipment and turn it into rows. Answers the number of companies and
// of equipment rows, or -1 when something did not answer.
bool openLists(Database &db, int *companies, int *equipment)
{
    bool keysDone = false, equipmentDone = false;
    QObject owner;
    db.reference().child("Servicio").observeSingleChildKeys(&owner, [&](const QStringList &keys) {
        *companies = int(keys.size());
        keysDone = true;
    });
    while (!keysDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    db.reference()
        .child("Servicio")
        .childKey(openedCompany)
        .child("Equipos")
        .observeSingleEvent(&owner, [&](const DataSnapshot &snapshot) {
            *equipment = int(equipmentRows(snapshot).size());
            equipmentDone = true;
        });
    while (!equipmentDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

// One opening counted (and timed) after a first one has warmed the client, the statements and the
// page cache.
int measureOne(const QString &hostedDir, int expectedCompanies, double *microseconds)
{
    Database::Options options;
    options.hostedDir = hostedDir;
    options.pollIntervalMs = 3600 * 1000;
    Database db(options);
    int companies = 0, equipment = 0;
    openLists(db, &companies, &equipment);
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_START_INSTRUMENTATION;
    openLists(db, &companies, &equipment);
    CALLGRIND_STOP_INSTRUMENTATION;
    if (microseconds)
        *microseconds = timer.nsecsElapsed() / 1000.0;
    return companies == expectedCompanies && equipment == equipmentPerCompany ? 0 : 1;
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

    int companies = 10000, heavy = 50, light = 1;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == "--companies")
            companies = args.at(i + 1).toInt();
        if (args.at(i) == "--services-heavy")
            heavy = args.at(i + 1).toInt();
        if (args.at(i) == "--services-light")
            light = args.at(i + 1).toInt();
    }

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString lightDir = dir.path() + "/light", heavyDir = dir.path() + "/heavy";
    QElapsedTimer seeding;
    seeding.start();
    if (!seed(lightDir, companies, light) || !seed(heavyDir, companies, heavy)) {
        std::fprintf(stderr, "cannot build the hosted trees\n");
        return 2;
    }
    QTextStream out(stdout);
    out << QString("trees built in %1 s\n").arg(seeding.elapsed() / 1000.0, 0, 'f', 1);

    double lightUs = 0, heavyUs = 0;
    if (measureOne(lightDir, companies, &lightUs) || measureOne(heavyDir, companies, &heavyUs)) {
        std::fprintf(stderr, "the lists did not show every company and the equipment\n");
        return 2;
    }
    const QString valgrind = QStandardPaths::findExecutable("valgrind");
    const double lightIr = instructions(valgrind, lightDir, companies, dir.path());
    const double heavyIr = instructions(valgrind, heavyDir, companies, dir.path());

    const QString lightName = QString("%1 x %2 service").arg(companies).arg(light);
    const QString heavyName = QString("%1 x %2 services").arg(companies).arg(heavy);
    out << QString("%1 %2 %3 %4\n")
               .arg("open companies + equipment", -34)
               .arg(lightName, 20)
               .arg(heavyName, 20)
               .arg("ratio", 8);
    auto line = [&](const QString &what, double a, double b) {
        out << QString("%1 %2 %3 %4\n")
                   .arg(what, -34)
                   .arg(a, 20, 'f', 0)
                   .arg(b, 20, 'f', 0)
                   .arg(a > 0 ? b / a : 0.0, 8, 'f', 2);
    };
    line("instructions (callgrind)", lightIr, heavyIr);
    line("microseconds (disk, for reference)", lightUs, heavyUs);
    out.flush();
    if (lightIr <= 0 || heavyIr <= 0) {
        out << "instructions could not be counted (valgrind with callgrind is needed)\n";
        return 2;
    }
    const bool ok = heavyIr / lightIr <= 1.5;
    out << (ok ? "target met: counted work grows at most 1.5x\n"
               : "TARGET MISSED: counted work grows more than 1.5x\n");
    return ok ? 0 : 1;
}
