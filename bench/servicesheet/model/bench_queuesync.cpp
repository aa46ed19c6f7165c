// Cost of synchronising 100 queued sheets (mixed companies: new ones, known ones with a new serial
// number, known equipment) against one sheet, in a hosted tree of many companies. The run goes one
// sheet after another through the record writer, so the 100 sheets should cost at most 120 times
// the one. The one sheet is also measured in a tree of a few companies: a run that read the whole
// "/Servicio" per sheet would grow with the tree.
//
// The same within one company: 1,000 queued sheets for one company (new at the start, spread over a
// few equipment) cost at most 12 times 100, and one sheet for a new serial number of a company that
// already has 2,000 equipment at most 1.5 times one sheet for a new company. A sheet that read or
// rewrote what the company holds would grow with it.
//
// Work is counted as instructions under callgrind (each measured run is this program again, on a
// fresh copy of the tree, with counting switched on only around the synchronisation, after a first
// sheet has warmed the clients up). Wall-clock times are printed beside them for reference.
//
//   bench_queuesync [--companies N] [--sheets N] [--company-sheets N] [--equipment N]
//
// Exit status: 0 targets met, 1 a target missed, 2 instructions could not be counted.

#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace platform::cloud;

namespace {

constexpr int equipmentPerCompany = 3;
constexpr int servicesPerEquipment = 4;
const QByteArray pdfBody = QByteArray("%PDF-1.4\n") + QByteArray(40 * 1024, 'x');

QString companyName(int c)
{
    return QString("Empresa %1 S.A.").arg(c);
}

// /Servicio/<company>/{Informacion, Equipos/<serial>/{Marca, Modelo, Equipo, Servicios/<folio>}}.
bool seed(const QString &hostedDir, int companies)
{
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        QVariantMap equipment;
        for (int e = 0; e < equipmentPerCompany; ++e) {
            QVariantMap services;
            for (int s = 0; s < servicesPerEquipment; ++s, ++n)
                services.insert(QString("MR%1").arg(n, 6, 10, QChar('0')),
                    QVariantMap { { "Hora", "9:5" }, { "Fecha", "7:3:2019" }, { "ID", "otro" },
                        { "Tipo",
                            QVariantMap { { "Preventivo", true }, { "Correctivo", false },
                                { "Diagnistico", false }, { "Otro", false } } } });
            equipment.insert(QString("S%1").arg(e),
                QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                    { "Servicios", services } });
        }
        const QVariantMap company { { "Informacion", bench::companyInformation() },
            { "Equipos", equipment } };
        if (store.set("/Servicio/" + QString(companyName(c)).replace('.', ':'), company))
            return false;
    }
    return !store.commit();
}

const QString bigCompany = QStringLiteral("Grande S.A.");

// A few companies of the usual size, and one with `equipment` equipment of two services each.
bool seedBigCompany(const QString &hostedDir, int equipment)
{
    if (!seed(hostedDir, 10))
        return false;
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    QVariantMap all;
    for (int e = 0; e < equipment; ++e) {
        QVariantMap services;
        for (int s = 0; s < 2; ++s)
            services.insert(
                QString("GR%1").arg(e * 2 + s, 6, 10, QChar('0')), bench::serviceEntry(e * 2 + s));
        all.insert(QString("G%1").arg(e),
            QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                { "Servicios", services } });
    }
    const QVariantMap company { { "Informacion", bench::companyInformation() }, { "Equipos", all } };
    if (store.set("/Servicio/" + QString(bigCompany).replace('.', ':'), company))
        return false;
    return !store.commit();
}

// Sheet i of the mix: every fourth for a new company, every fourth for a known company's new
// equipment, the rest for known equipment. `companies` is the tree's size.
Folio_S sheet(int i, int companies, const QString &tag)
{
    Folio_S r;
    const int kind = i % 4;
    r.Empresa_S = kind == 0 ? QString("Nueva %1 %2").arg(tag).arg(i) : companyName((i * 7) % companies);
    r.NumSerie_S = kind == 1 ? QString("N-%1-%2").arg(tag).arg(i) : QStringLiteral("S1");
    r.Filename = QString("NUV_7-3-2019_%1-%2").arg(tag).arg(i);
    r.FolioDef_S = QString("JP%1").arg(i + 1, 4, 10, QChar('0'));
    r.URL_S = SheetFileName::localPdfPathFor(r.Filename);
    r.Direccion_S = "Calle 1";
    r.Marca_S = "Frío Max";
    r.Modelo_S = "FM-2";
    r.Equpo_S = "Refrigerador";
    r.Preventivo_S = true;
    r.Fecha_S = "7:3:2019";
    r.Hora_S = "9:5";
    return r;
}

void queue(int count, int companies, const QString &tag, int first = 0)
{
    for (int i = first; i < first + count; ++i) {
        const Folio_S r = sheet(i, companies, tag);
        platform::FileOps::writeFile(r.URL_S, pdfBody);
        UploadQueue::appendOffline(r);
    }
}

// What a measured run synchronises after its warm-up sheet.
enum class Load {
    Mix, // `sheets` sheets of the mix
    OneCompany, // `sheets` sheets for one new company, over a few equipment
    BigCompany, // one sheet for a new serial number of the company with many equipment
    NewCompany, // one sheet for a company not on record
};

// The queue of one run, stored in one step (queuing sheet by sheet would rewrite it each time).
void queueFor(Load load, int sheets, int companies)
{
    QList<Folio_S> records;
    for (int i = 0; i < sheets; ++i) {
        Folio_S r = sheet(load == Load::Mix ? (sheets == 1 ? 2 : i) : 2, companies, "run");
        if (load != Load::Mix) {
            r.Empresa_S = load == Load::NewCompany ? QStringLiteral("Nueva S.A.") : bigCompany;
            r.NumSerie_S = load == Load::OneCompany ? QString("U%1").arg(i % 8) : QStringLiteral("NUEVO-1");
            // A minute of its own per sheet: 1,000 sheets of one equipment in one minute would all
            // look for the next free one.
            r.Hora_S = QString("%1:%2").arg(i / 60 % 24).arg(i % 60);
            r.Fecha_S = QString("%1:3:2019").arg(i / 1440 + 1);
            r.Filename = SheetFileName::fromDateAndTimeTexts(r.Fecha_S, r.Hora_S);
            r.FolioDef_S = QString("JP%1").arg(i + 1, 4, 10, QChar('0'));
            r.URL_S = SheetFileName::localPdfPathFor(r.Filename + "-" + r.FolioDef_S);
        }
        platform::FileOps::writeFile(r.URL_S, pdfBody);
        records.append(r);
    }
    StoredQueue::write(UploadQueue::Key, records);
}

Load loadNamed(const QString &name)
{
    return name == "one-company" ? Load::OneCompany
        : name == "big-company"  ? Load::BigCompany
        : name == "new-company"  ? Load::NewCompany
                                 : Load::Mix;
}

bool synchronise(QueueSync &sync, int expected)
{
    bool done = false;
    int sent = -1;
    QObject::connect(&sync, &QueueSync::finished, [&](const QueueSync::Result &r) {
        done = true;
        sent = int(r.sent.size());
        if (!r.message.isEmpty() && !r.allSent())
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
    });
    if (sync.start() != QueueSync::Start::Started)
        return false;
    bench::waitFor(done);
    QObject::disconnect(&sync, nullptr, nullptr, nullptr);
    return sent == expected;
}

bool copyDir(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + f.fileName();
        if (f.isDir() ? !copyDir(f.filePath(), target) : !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

// One measured run: a device on a fresh copy of the tree, a technician signed in, one sheet
// synchronised to warm up, then `sheets` queued and synchronised with counting on.
int measure(const QString &treeDir, const QString &workDir, int companies, int sheets, double *microseconds,
    Load load = Load::Mix)
{
    // The parent measures twice in one process: every client starts afresh on the new device.
    Database::resetForTests();
    Auth::resetForTests();
    CloudApp::resetForTests();
    QDir(workDir).removeRecursively();
    platform::Paths::setDataDir(workDir);
    platform::UserDefaults::standard().reload();
    platform::Paths::setHostedDir(workDir + "/hosted");
    if (!copyDir(treeDir, workDir + "/hosted"))
        return 2;
    CloudConfig cheap;
    cheap.passwordOpsLimit = 1;
    cheap.passwordMemLimitKiB = 8;
    cheap.pollIntervalMs = 3600 * 1000;
    CloudApp::configure(cheap);
    bool signedIn = false, answered = false;
    Auth::auth().createUser(
        "bench@example.com", "secreto-1", [&](const std::optional<User> &user, const CloudError &error) {
            signedIn = user.has_value();
            answered = true;
            if (error)
                std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(error.message));
        });
    bench::waitFor(answered);
    if (!signedIn) {
        std::fprintf(stderr, "no technician signed in\n");
        return 2;
    }

    QueueSync sync;
    queue(1, companies, "warm", 2);
    if (!synchronise(sync, 1)) {
        std::fprintf(stderr, "the warm-up sheet was not sent\n");
        return 1;
    }
    // The one sheet of the mix is of the commonest road (known equipment); the many follow the mix.
    queueFor(load, sheets, companies);
    const bool ok = bench::counted(microseconds, [&] { return synchronise(sync, sheets); });
    platform::UserDefaults::standard().synchronize();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    // No timer of the clients (change polling, time-outs) fires during a measurement.
    platform::Clock::setFake(QDateTime(QDate(2019, 3, 7), QTime(9, 5)));
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == "--measure")
        return measure(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toInt(), nullptr);
    if (args.size() == 7 && args.at(1) == "--measure")
        return measure(
            args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toInt(), nullptr, loadNamed(args.at(6)));

    const int companies = bench::intOption(args, "--companies", 2000);
    const int sheets = bench::intOption(args, "--sheets", 100);
    const int fewCompanies = 10;
    const int companySheets = bench::intOption(args, "--company-sheets", 1000);
    const int bigEquipment = bench::intOption(args, "--equipment", 2000);

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString large = dir.path() + "/tree-large", small = dir.path() + "/tree-small";
    const QString big = dir.path() + "/tree-big";
    if (!seed(large, companies) || !seed(small, fewCompanies) || !seedBigCompany(big, bigEquipment)) {
        std::fprintf(stderr, "cannot build the hosted trees\n");
        return 2;
    }
    QTextStream out(stdout);
    auto measureArgs
        = [&](const QString &tree, int treeCompanies, int n, const QString &name, const QString &load = {}) {
              QStringList a { "--measure", tree, dir.path() + "/" + name, QString::number(treeCompanies),
                  QString::number(n) };
              if (!load.isEmpty())
                  a << load;
              return a;
          };
    // Within one company: many sheets, and a company grown large.
    const int fewSheets = companySheets / 10;
    double fewUs = 0, allUs = 0, newUs = 0, bigUs = 0;
    if (measure(small, dir.path() + "/wall-few", fewCompanies, fewSheets, &fewUs, Load::OneCompany)
        || measure(small, dir.path() + "/wall-all", fewCompanies, companySheets, &allUs, Load::OneCompany)
        || measure(big, dir.path() + "/wall-new", fewCompanies, 1, &newUs, Load::NewCompany)
        || measure(big, dir.path() + "/wall-big", fewCompanies, 1, &bigUs, Load::BigCompany)) {
        std::fprintf(stderr, "a synchronisation for one company did not send every sheet\n");
        return 2;
    }
    const double fewIr = bench::callgrindInstructions(
        measureArgs(small, fewCompanies, fewSheets, "few", "one-company"), dir.path() + "/cg.few");
    const double allIr = bench::callgrindInstructions(
        measureArgs(small, fewCompanies, companySheets, "all", "one-company"), dir.path() + "/cg.all");
    const double newIr = bench::callgrindInstructions(
        measureArgs(big, fewCompanies, 1, "new", "new-company"), dir.path() + "/cg.new");
    const double bigIr = bench::callgrindInstructions(
        measureArgs(big, fewCompanies, 1, "big", "big-company"), dir.path() + "/cg.big");
    out << QString("synchronisation within one company\n");
    bench::Comparison company(out, 34, 16, 16, 0);
    company.header(
        "one company", QString("%1 sheets").arg(fewSheets), QString("%1 sheets").arg(companySheets));
    company.line("instructions (callgrind)", fewIr, allIr);
    company.line("microseconds (disk, for reference)", fewUs, allUs);
    company.header("1 sheet", "new company", QString("%1 equipment").arg(bigEquipment));
    company.line("instructions (callgrind)", newIr, bigIr);
    company.line("microseconds (disk, for reference)", newUs, bigUs);
    out.flush();
    int companyMissed = 0;
    if (fewIr <= 0 || allIr <= 0 || newIr <= 0 || bigIr <= 0) {
        companyMissed = bench::uncounted(out);
    } else {
        const int manyMissed = bench::verdict(out, allIr / fewIr <= 12.0,
            QString("%1 sheets for one company cost at most 12 times %2").arg(companySheets).arg(fewSheets),
            QString("%1 sheets for one company cost more than 12 times %2")
                .arg(companySheets)
                .arg(fewSheets));
        const int bigMissed = bench::verdict(out, bigIr / newIr <= 1.5,
            QString("a sheet into a company of %1 equipment costs at most 1.5 times one into a new company")
                .arg(bigEquipment),
            QString("a sheet into a company of %1 equipment costs more than 1.5 times one into a new company")
                .arg(bigEquipment));
        companyMissed = manyMissed || bigMissed ? 1 : 0;
    }

    double oneUs = 0, manyUs = 0;
    if (measure(large, dir.path() + "/wall-one", companies, 1, &oneUs)
        || measure(large, dir.path() + "/wall-many", companies, sheets, &manyUs)) {
        std::fprintf(stderr, "a synchronisation did not send every sheet\n");
        return 2;
    }
    const double oneIr
        = bench::callgrindInstructions(measureArgs(large, companies, 1, "one"), dir.path() + "/cg.one");
    const double manyIr = bench::callgrindInstructions(
        measureArgs(large, companies, sheets, "many"), dir.path() + "/cg.many");
    const double smallIr = bench::callgrindInstructions(
        measureArgs(small, fewCompanies, 1, "small"), dir.path() + "/cg.small");

    out << QString("synchronisation, tree of %1 companies\n").arg(companies);
    bench::Comparison table(out, 34, 16, 16, 0);
    table.header("", "1 sheet", QString("%1 sheets").arg(sheets));
    table.line("instructions (callgrind)", oneIr, manyIr);
    table.line("microseconds (disk, for reference)", oneUs, manyUs);
    out << QString("1 sheet in a tree of %1 companies: %2 instructions (growth to %3 companies: %4x)\n")
               .arg(fewCompanies)
               .arg(smallIr, 0, 'f', 0)
               .arg(companies)
               .arg(bench::ratio(oneIr, smallIr), 0, 'f', 2);
    out.flush();
    if (oneIr <= 0 || manyIr <= 0 || smallIr <= 0)
        return bench::uncounted(out);
    const int ratioMissed = bench::verdict(out, manyIr / oneIr <= 120.0,
        QString("%1 sheets cost at most 120 times one").arg(sheets),
        QString("%1 sheets cost more than 120 times one").arg(sheets));
    const int treeMissed = bench::verdict(out, oneIr / smallIr <= 2.0,
        "a sheet's work does not grow with the tree", "a sheet's work grows with the tree");
    return ratioMissed || treeMissed || companyMissed ? 1 : 0;
}
