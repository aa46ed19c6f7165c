/*
 * Runs the cloudctl tool against a freshly seeded hosted tree and checks how its stats command
 * reports and repairs the counters derived from service entries. Before every test, init writes
 * two entries for one company under /Servicio. Tests that damage counters or add odd rows open
 * TreeStore directly in a scoped block, so that store is out of scope before cloudctl runs. The
 * ctl helper puts the hosted directory in front of every argument list. Tests compare exact stdout
 * and exit codes, telling a clean check (0), a found difference (1) and bad arguments (2) apart.
 */
#include "NuvTest.h"

#include "CloudCtlRunner.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QDir>

using namespace platform::cloud;

// cloudctl stats check / rebuild on a hosted tree whose counters an administrator damaged by hand.
class TestCloudCtlStats : public QObject
{
    Q_OBJECT

    QString hosted;

    nuvtest::CloudCtlRun ctl(QStringList args, const QByteArray &input = {})
    {
        // Prepending in reverse order yields "--hosted-dir", hosted, then the caller's arguments;
        // {"stats","check"} becomes {"--hosted-dir", hosted, "stats", "check"}.
        args.prepend(hosted);
        args.prepend(QStringLiteral("--hosted-dir"));
        return nuvtest::cloudctl(args, input);
    }

    // Fecha reads as day:month:year, so "7:3:2019" counts under 2019/Marzo. Only Preventivo is
    // true in Tipo, so each such entry counts once as that type.
    static QVariantMap entry(const QString &fecha, const QString &uid)
    {
        return { { "Hora", "9:5" }, { "Fecha", fecha }, { "ID", uid },
            { "Tipo",
                QVariantMap { { "Preventivo", true }, { "Correctivo", false }, { "Diagnistico", false },
                    { "Otro", false } } } };
    }

private Q_SLOTS:
    void init()
    {
        // The data directory is named after the running test function, so no tree carries over
        // between tests. open and set yield false on success, hence the negated checks.
        hosted = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction())) + "/hosted";
        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        // Both seeded rows fall in March 2019, one for each user; they are the two entries every
        // clean check counts.
        QVERIFY(!tree.set("/Servicio/Acme S:A:/Equipos/S1/Servicios",
            QVariantMap { { "JP1", entry("7:3:2019", "ana") }, { "JP2", entry("9:3:2019", "beto") } }));
    }

    void argumentsAreChecked_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each malformed stats call must exit with 2 and name the valid actions on stderr.
        QTest::newRow("no action") << QStringList { "stats" };
        QTest::newRow("unknown action") << QStringList { "stats", "frob" };
        QTest::newRow("extra argument") << QStringList { "stats", "check", "now" };
    }
    void argumentsAreChecked()
    {
        QFETCH(QStringList, args);
        const auto run = ctl(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("check, rebuild"), run.err.constData());
    }

    void consistentCountersPassTheCheck()
    {
        const auto run = ctl({ "stats", "check" });
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Seeding through TreeStore::set leaves the counters matching the rows, so nothing
        // differs.
        QCOMPARE(run.out, QByteArray("2 service entries counted; 0 counter(s) differ\n"));
    }

    void checkReportsDamageAndRebuildMendsIt()
    {
        {
            TreeStore tree;
            QVERIFY(!tree.open(hosted));
            QVERIFY(!tree.set("/Estadisticas/Empresa/Acme S:A:", "7"));
            QVERIFY(!tree.set("/Users/beto/NumServicios/Anual/2019/Marzo", qint64(1)));
        }
        const QByteArray report = "/Estadisticas/Empresa/Acme S:A:\t\"7\" -> \"2\"\n"
                                  "/Users/beto/NumServicios/Anual/2019/Marzo\t1 -> \"1\"\n";
        const auto check = ctl({ "stats", "check" });
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(check.out, report + "2 service entries counted; 2 counter(s) differ\n");
        QVERIFY2(check.err.contains("stats rebuild"), check.err.constData());
        // Running check a second time gives the same report, which shows that check writes
        // nothing.
        QCOMPARE(ctl({ "stats", "check" }).out, check.out); // the check changed nothing

        const auto rebuild = ctl({ "stats", "rebuild" });
        QVERIFY2(rebuild.exitCode == 0, rebuild.err.constData());
        // rebuild prints the same per-path lines as check. The second rebuild below finds nothing
        // left to change.
        QCOMPARE(rebuild.out, report + "2 service entries counted; 2 counter(s) changed\n");
        const auto get = ctl({ "get", "/Estadisticas/Empresa/Acme S:A:" });
        QCOMPARE(get.out, QByteArray("\"2\"\n"));
        QCOMPARE(ctl({ "stats", "check" }).exitCode, 0);
        QCOMPARE(
            ctl({ "stats", "rebuild" }).out, QByteArray("2 service entries counted; 0 counter(s) changed\n"));
    }

    void writesThroughCloudctlKeepTheCounters()
    {
        // Deleting beto's only entry through cloudctl moves the counters at once: his 2019 total
        // falls to 0 and March 2019 keeps one entry, with no rebuild.
        QCOMPARE(ctl({ "delete", "/Servicio/Acme S:A:/Equipos/S1/Servicios/JP2" }).exitCode, 0);
        QCOMPARE(ctl({ "get", "/Users/beto/NumServicios/Anual/2019/Total" }).out, QByteArray("\"0\"\n"));
        QCOMPARE(ctl({ "get", "/Estadisticas/Anual/2019/Marzo/Total" }).out, QByteArray("\"1\"\n"));
        QCOMPARE(ctl({ "stats", "check" }).exitCode, 0);
    }

    // The recount reads the rows themselves; the writes count value trees. Both must agree on
    // every odd entry a tree can hold.
    void recountAgreesWithTheWrites()
    {
        {
            TreeStore tree;
            QVERIFY(!tree.open(hosted));
            const QVariantMap odd {
                // not a date: the company alone
                { "A-B/Equipos/S/Servicios/F1", entry("31:2:2019", "ana") },
                { "A-B/Equipos/S/Servicios/F2", QVariantMap { { "Fecha", 5 }, { "ID", "ana" } } },
                // an ID that is no key, types that are not a map
                { "A/Equipos/S/Servicios/F1",
                    QVariantMap { { "Fecha", "1:12:2020" }, { "ID", "a.b" }, { "Tipo", "x" } } },
                // only true Booleans count as types
                { "A/Equipos/S/Servicios/F2",
                    QVariantMap { { "Fecha", "2:1:2021" }, { "ID", "José" },
                        { "Tipo",
                            QVariantMap { { "Otro", "true" }, { "Correctivo", true },
                                { "Diagnistico", QVariantMap { { "x", true } } } } } } },
                // a lone value where an entry goes is no entry
                { "A/Equipos/S/Servicios/F3", "texto" },
                { "A/Equipos/S2/Servicios/G", QVariantMap { { "Hora", "1" } } },
            };
            // update keeps the two seeded Acme rows, which the count of seven relies on.
            QVERIFY(!tree.update("/Servicio", odd));
        }
        const auto check = ctl({ "stats", "check" });
        QVERIFY2(check.exitCode == 0, check.out.constData());
        // Seven means the two seeded rows plus five odd ones. Every map under Servicios counts,
        // even G with only Hora, but the string at F3 does not.
        QCOMPARE(check.out, QByteArray("7 service entries counted; 0 counter(s) differ\n"));
        // José's "2:1:2021" counts under Enero. Correctivo is the only type counted: the string
        // "true" and the map given for Diagnistico are not.
        QCOMPARE(ctl({ "get", "/Users/José/NumServicios/Anual/2021/Enero" }).out, QByteArray("\"1\"\n"));
        QCOMPARE(ctl({ "get", "/Estadisticas/Anual/2021/Tipo/Correctivo" }).out, QByteArray("\"1\"\n"));
    }

    // A restore is written a company at a time: what it replaces is counted out, a company given
    // twice is the later one, and the counters agree with a recount afterwards.
    void restoringTheServicesKeepsTheCounters()
    {
        // "Acme S:A:" appears twice, so the later body replaces S1/JP1 with S2/JP9. "Vacía": null
        // leaves nothing stored for that company.
        const QByteArray json = R"({
            "Acme S:A:": {"Equipos": {"S1": {"Servicios": {"JP1": {"Fecha": "7:3:2019", "ID": "ana"}}}}},
            "Beta": {"Informacion": {"Ciudad": "León"}, "Equipos": {"S9": {"Servicios":
                {"JP7": {"Fecha": "1:5:2020", "ID": "beto", "Tipo": {"Otro": true}}}}}},
            "Acme S:A:": {"Equipos": {"S2": {"Servicios": {"JP9": {"Fecha": "2:6:2020", "ID": "ana"}}}}},
            "Vacía": null
        })";
        // The "-" path argument with json passed as input hands the value to cloudctl on stdin.
        const auto set = ctl({ "set", "/Servicio", "-" }, json);
        QVERIFY2(set.exitCode == 0, set.err.constData());
        QCOMPARE(ctl({ "get", "/Servicio/Acme S:A:/Equipos/S1" }).out, QByteArray("null\n"));
        QCOMPARE(
            ctl({ "get", "/Servicio/Acme S:A:/Equipos/S2/Servicios/JP9/ID" }).out, QByteArray("\"ana\"\n"));
        QCOMPARE(ctl({ "get", "/Servicio/Vacía" }).out, QByteArray("null\n"));
        // beto's March 2019 row was replaced by the restore and counted out, so his 2019 total is
        // 0.
        QCOMPARE(ctl({ "get", "/Users/beto/NumServicios/Anual/2019/Total" }).out, QByteArray("\"0\"\n"));
        QCOMPARE(ctl({ "get", "/Estadisticas/Anual/2020/Tipo/Otro" }).out, QByteArray("\"1\"\n"));
        QCOMPARE(ctl({ "get", "/Estadisticas/Empresa/Acme S:A:" }).out, QByteArray("\"1\"\n"));
        const auto check = ctl({ "stats", "check" });
        QVERIFY2(check.exitCode == 0, check.out.constData());
        // Two entries remain, JP9 and JP7, and the written counters match a full recount.
        QCOMPARE(check.out, QByteArray("2 service entries counted; 0 counter(s) differ\n"));
    }

    void missingHostedDirectoryIsNotCreated()
    {
        // This sibling of the hosted directory is never created. rebuild must fail with 1 and must
        // not create it.
        const QString absent = QDir(hosted).filePath("../nowhere");
        const auto run = nuvtest::cloudctl({ "--hosted-dir", absent, "stats", "rebuild" });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QDir(absent).exists());
    }
};

NUV_TEST_MAIN(TestCloudCtlStats)
#include "tst_cloudctlstats.moc"
