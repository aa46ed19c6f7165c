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

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>

using platform::cloud::Database;
using platform::cloud::DataSnapshot;
using platform::cloud::TreeStore;

namespace {

constexpr int equipmentPerCompany = 5;
// The company the technician opens: in the middle of the key order.
const QString openedCompany = QStringLiteral("Empresa 05000");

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
                services.insert(QString("JP%1").arg(n, 7, 10, QChar('0')), bench::serviceEntry(n));
            QVariantMap record { { "Marca", "Frío Max" }, { "Modelo", "FM-2" },
                { "Equipo", "Refrigerador" } };
            if (!services.isEmpty())
                record.insert("Servicios", services);
            equipment.insert(QString("S%1").arg(e), record);
        }
        const QVariantMap company { { "Informacion", bench::companyInformation() },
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
    bench::waitFor(keysDone);
    db.reference()
        .child("Servicio")
        .childKey(openedCompany)
        .child("Equipos")
        .observeSingleEvent(&owner, [&](const DataSnapshot &snapshot) {
            *equipment = int(equipmentRows(snapshot).size());
            equipmentDone = true;
        });
    bench::waitFor(equipmentDone);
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
    bench::counted(microseconds, [&] { return openLists(db, &companies, &equipment); });
    return companies == expectedCompanies && equipment == equipmentPerCompany ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    platform::Clock::setFake(QDateTime::currentDateTime());
    bench::GrowthBench lists;
    lists.title = "open companies + equipment";
    lists.columnWidth = 20;
    lists.smallOption = "--services-light";
    lists.largeOption = "--services-heavy";
    lists.caseName = [](int companies, int services) {
        return QString(services == 1 ? "%1 x %2 service" : "%1 x %2 services").arg(companies).arg(services);
    };
    lists.seed = seed;
    lists.measureOne = measureOne;
    lists.failure = "the lists did not show every company and the equipment";
    return bench::runGrowthBench(app.arguments(), lists);
}
