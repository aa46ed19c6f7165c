/*
 * Exercises the service counters that writes into a TreeStore keep beside the service entries.
 * Writing under /Servicio/<company>/Equipos/<serial>/Servicios/<folio> moves text counters under
 * /Estadisticas and /Users/<id>/NumServicios in the same store. ServiceCounters::recount either
 * checks those counters against a full count or rewrites them. init opens a new store for each
 * test and cleanup drops it; send writes sheets in three shapes, counters flattens the non-zero
 * counters for comparison, and expectConsistent asserts that a check-only recount finds nothing.
 * The last test goes through a database client and observers instead of the store.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

#include "platform/cloud/backend/ServiceCounters.h"

#include <QFileInfo>

using namespace platform::cloud;

// The statistics counters the hosted tree keeps beside the service entries.
class TestServiceCounters : public QObject
{
    Q_OBJECT

private:
    // The store opened by init and destroyed by cleanup; every helper below works on it.
    std::unique_ptr<TreeStore> store_;

    // Builds one service sheet. Tipo holds every key of ServiceCounters::typeKeys, true only for
    // the listed ones; Fecha is day:month:year text such as "31:12:2019", and Hora is fixed.
    static QVariantMap entry(const QString &fecha, const QString &uid, const QStringList &types)
    {
        QVariantMap tipo;
        for (const QString &t : ServiceCounters::typeKeys())
            tipo.insert(t, types.contains(t));
        return { { "Hora", "9:5" }, { "Fecha", fecha }, { "ID", uid }, { "Tipo", tipo } };
    }

    static QString companyPath(const QString &company) { return "/Servicio/" + company; }
    static QString equipmentPath(const QString &company, const QString &serial)
    {
        return companyPath(company) + "/Equipos/" + serial;
    }
    static QString entryPath(const QString &company, const QString &serial, const QString &folio)
    {
        return equipmentPath(company, serial) + "/Servicios/" + folio;
    }

    // One sheet written as the application writes it: the whole company when it is new, the
    // equipment when that is new, otherwise the entry alone.
    void send(const QString &company, const QString &serial, const QString &folio, const QVariantMap &e)
    {
        const QVariantMap equipment { { "Marca", "Frío" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
            { "Servicios", QVariantMap { { folio, e } } } };
        // Each existence test picks the smallest write that still creates the missing levels, so
        // counting is exercised on company, equipment and entry writes alike.
        if (!store_->exists(companyPath(company)))
            QVERIFY(!store_->set(companyPath(company),
                QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "León" } } },
                    { "Equipos", QVariantMap { { serial, equipment } } } }));
        else if (!store_->exists(equipmentPath(company, serial)))
            QVERIFY(!store_->set(equipmentPath(company, serial), equipment));
        else
            QVERIFY(!store_->set(entryPath(company, serial, folio), e));
    }

    // Only counters that are not "0", as path -> text.
    QVariantMap counters(const QString &path) const
    {
        QVariantMap flat;
        // A std::function lets the lambda call itself; maps are descended with each key appended
        // to the path.
        std::function<void(const QString &, const QVariant &)> walk
            = [&](const QString &p, const QVariant &v) {
                  if (v.typeId() == QMetaType::QVariantMap) {
                      const QVariantMap m = v.toMap();
                      for (auto it = m.cbegin(); it != m.cend(); ++it)
                          walk(p + "/" + it.key(), it.value());
                  } else if (v.isValid() && v != QVariant("0")) {
                      flat.insert(p, v);
                  }
              };
        walk(path, store_->value(path));
        return flat;
    }

    void expectConsistent()
    {
        // false asks only for a check, so the store is not written.
        const auto check = ServiceCounters::recount(*store_, false);
        QVERIFY(check.error.isEmpty());
        // Differences are printed before the assertion, so a failure shows which counters drifted.
        for (const auto &d : check.differences)
            qWarning() << "differs:" << d.path << d.stored << d.expected;
        QVERIFY(check.differences.isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        // The store's directory is named after the current test function.
        const QString dir = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        store_ = std::make_unique<TreeStore>();
        QVERIFY(!store_->open(dir + "/hosted"));
    }
    void cleanup() { store_.reset(); }

    void twoTechniciansTwoCompaniesAcrossMonthAndYear()
    {
        // Worked count: Acme S:A: gets JP1, JP2 and JP5, so 3, and Bodegas gets JP3 and JP4, so 2.
        // 2019 holds only JP1, in December; 2020 holds four, January's JP2, JP3 and JP4 plus
        // February's JP5.
        send("Acme S:A:", "S1", "JP1", entry("31:12:2019", "ana", { "Preventivo" }));
        send("Acme S:A:", "S2", "JP2", entry("1:1:2020", "beto", { "Correctivo" }));
        send("Bodegas", "B7", "JP3", entry("15:1:2020", "ana", { "Diagnistico", "Otro" }));
        send("Bodegas", "B7", "JP4", entry("31:1:2020", "beto", { "Preventivo" }));
        send("Acme S:A:", "S1", "JP5", entry("1:2:2020", "ana", { "Otro" }));

        // JP3 has two types, so it adds one to Diagnistico and one to Otro but only one to each
        // Total; with JP5, Otro reaches 2 in 2020.
        QCOMPARE(counters("/Estadisticas"),
            QVariantMap({
                { "/Estadisticas/Empresa/Acme S:A:", "3" },
                { "/Estadisticas/Empresa/Bodegas", "2" },
                { "/Estadisticas/Anual/2019/Total", "1" },
                { "/Estadisticas/Anual/2019/Tipo/Preventivo", "1" },
                { "/Estadisticas/Anual/2019/Diciembre/Total", "1" },
                { "/Estadisticas/Anual/2019/Diciembre/Tipo/Preventivo", "1" },
                { "/Estadisticas/Anual/2020/Total", "4" },
                { "/Estadisticas/Anual/2020/Tipo/Preventivo", "1" },
                { "/Estadisticas/Anual/2020/Tipo/Correctivo", "1" },
                { "/Estadisticas/Anual/2020/Tipo/Diagnistico", "1" },
                { "/Estadisticas/Anual/2020/Tipo/Otro", "2" },
                { "/Estadisticas/Anual/2020/Enero/Total", "3" },
                { "/Estadisticas/Anual/2020/Enero/Tipo/Preventivo", "1" },
                { "/Estadisticas/Anual/2020/Enero/Tipo/Correctivo", "1" },
                { "/Estadisticas/Anual/2020/Enero/Tipo/Diagnistico", "1" },
                { "/Estadisticas/Anual/2020/Enero/Tipo/Otro", "1" },
                { "/Estadisticas/Anual/2020/Febrero/Total", "1" },
                { "/Estadisticas/Anual/2020/Febrero/Tipo/Otro", "1" },
            }));
        // Technician counters keep a year Total and a count per month, with no Tipo. ana has JP1
        // in 2019 and JP3 and JP5 in 2020; beto has JP2 and JP4, both in January 2020.
        QCOMPARE(counters("/Users"),
            QVariantMap({
                { "/Users/ana/NumServicios/Anual/2019/Total", "1" },
                { "/Users/ana/NumServicios/Anual/2019/Diciembre", "1" },
                { "/Users/ana/NumServicios/Anual/2020/Total", "2" },
                { "/Users/ana/NumServicios/Anual/2020/Enero", "1" },
                { "/Users/ana/NumServicios/Anual/2020/Febrero", "1" },
                { "/Users/beto/NumServicios/Anual/2020/Total", "2" },
                { "/Users/beto/NumServicios/Anual/2020/Enero", "2" },
            }));
        expectConsistent();
    }

    // A company whose key begins with U+FEFF is counted under that very key when recounted, as the
    // writes counted it: the recount finds nothing to mend.
    void keysBeginningWithAByteOrderMarkRecountAsThemselves()
    {
        // U+FEFF as a key's first character; the two companies differ only by it.
        const QString bom(QChar(0xFEFF));
        send(bom + "Acme", "S1", "JP1", entry("7:3:2019", "ana", { "Preventivo" }));
        send("Acme", "S1", "JP2", entry("7:3:2019", "ana", { "Preventivo" }));
        // Each key keeps its own counter of 1 instead of the two merging into 2.
        QCOMPARE(store_->value("/Estadisticas/Empresa/" + bom + "Acme"), QVariant("1"));
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("1"));
        expectConsistent();
    }

    // A second write over a counted entry (same folio) or above it: the old entry is counted out.
    void aRewriteCountsOnlyWhatItLeaves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariantMap>("expected");
        const QString jp1 = entryPath("Acme", "S1", "JP1");
        // These are the counters one March 2019 Preventivo entry by ana produces; rows whose
        // rewrite leaves such an entry expect exactly these.
        const QVariantMap march { { "/Estadisticas/Empresa/Acme", "1" },
            { "/Estadisticas/Anual/2019/Total", "1" }, { "/Estadisticas/Anual/2019/Marzo/Total", "1" },
            { "/Estadisticas/Anual/2019/Tipo/Preventivo", "1" },
            { "/Estadisticas/Anual/2019/Marzo/Tipo/Preventivo", "1" },
            { "/Users/ana/NumServicios/Anual/2019/Total", "1" },
            { "/Users/ana/NumServicios/Anual/2019/Marzo", "1" } };
        // Sending the same sheet again must not count it twice.
        QTest::newRow("same sheet sent again")
            << jp1 << QVariant(entry("7:3:2019", "ana", { "Preventivo" })) << march;
        QVariantMap correctivo = march;
        correctivo.remove("/Estadisticas/Anual/2019/Tipo/Preventivo");
        correctivo.remove("/Estadisticas/Anual/2019/Marzo/Tipo/Preventivo");
        correctivo.insert("/Estadisticas/Anual/2019/Tipo/Correctivo", "1");
        correctivo.insert("/Estadisticas/Anual/2019/Marzo/Tipo/Correctivo", "1");
        QTest::newRow("same folio, other type")
            << jp1 << QVariant(entry("7:3:2019", "ana", { "Correctivo" })) << correctivo;
        // Writing the Tipo map replaces it whole, so Preventivo disappears and only Correctivo
        // remains, the same result as the row above.
        QTest::newRow("one type changed inside the entry")
            << jp1 + "/Tipo" << QVariant(QVariantMap { { "Correctivo", true } }) << correctivo;
        // ana's 2019 counters drop back to "0" and so vanish from the flat map, while beto's 2020
        // counters appear.
        QTest::newRow("same folio, next year, other technician")
            << jp1 << QVariant(entry("2:1:2020", "beto", { "Preventivo" }))
            << QVariantMap { { "/Estadisticas/Empresa/Acme", "1" }, { "/Estadisticas/Anual/2020/Total", "1" },
                   { "/Estadisticas/Anual/2020/Enero/Total", "1" },
                   { "/Estadisticas/Anual/2020/Tipo/Preventivo", "1" },
                   { "/Estadisticas/Anual/2020/Enero/Tipo/Preventivo", "1" },
                   { "/Users/beto/NumServicios/Anual/2020/Total", "1" },
                   { "/Users/beto/NumServicios/Anual/2020/Enero", "1" } };
        // An invalid value removes the node, and every counter returns to "0", which counters()
        // leaves out.
        QTest::newRow("entry removed") << jp1 << QVariant() << QVariantMap {};
        QTest::newRow("company removed") << companyPath("Acme") << QVariant() << QVariantMap {};
        // JP1 goes with the old equipment and JP9, also March 2019, is counted in, so the totals
        // match march again.
        QTest::newRow("equipment replaced by another folio")
            << equipmentPath("Acme", "S1")
            << QVariant(QVariantMap {
                   { "Servicios", QVariantMap { { "JP9", entry("8:3:2019", "ana", { "Preventivo" }) } } } })
            << march;
        // A write elsewhere under the company leaves the counters as they were.
        QTest::newRow("other company data")
            << companyPath("Acme") + "/Informacion/Ciudad" << QVariant("Celaya") << march;
    }
    void aRewriteCountsOnlyWhatItLeaves()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, value);
        QFETCH(QVariantMap, expected);
        // Every row starts from the single entry JP1 that march describes.
        send("Acme", "S1", "JP1", entry("7:3:2019", "ana", { "Preventivo" }));
        QVERIFY(!store_->set(path, value));
        QVariantMap all = counters("/Estadisticas");
        // insert with a map merges the technician counters into the same map; no paths clash,
        // since the two sets start with different roots.
        all.insert(counters("/Users"));
        QCOMPARE(all, expected);
        expectConsistent();
    }

    // The date is day:month:year; anything else still counts for the company, and nothing else
    // (every other counter hangs under a year).
    void unreadableDatesCountForTheCompanyOnly_data()
    {
        QTest::addColumn<QVariant>("fecha");
        QTest::newRow("slashes") << QVariant("7/3/2019");
        QTest::newRow("no such day") << QVariant("30:2:2019");
        QTest::newRow("month 13") << QVariant("1:13:2019");
        QTest::newRow("empty") << QVariant("");
        // A number instead of text cannot be read as a date either.
        QTest::newRow("a number") << QVariant(7032019);
        QTest::newRow("missing") << QVariant();
    }
    void unreadableDatesCountForTheCompanyOnly()
    {
        QFETCH(QVariant, fecha);
        // The entry starts with an empty Fecha and then takes the row's value, or loses the key
        // entirely in the missing row.
        QVariantMap e = entry("", "ana", { "Otro" });
        if (fecha.isValid())
            e.insert("Fecha", fecha);
        else
            e.remove("Fecha");
        send("Acme", "S1", "JP1", e);
        QVariantMap all = counters("/Estadisticas");
        all.insert(counters("/Users"));
        // Only the company counter moves; no year, month, type or technician counter appears.
        QCOMPARE(all, QVariantMap({ { "/Estadisticas/Empresa/Acme", "1" } }));
        expectConsistent();
    }

    void recountFindsAndMendsDamagedCounters()
    {
        send("Acme", "S1", "JP1", entry("7:3:2019", "ana", { "Preventivo" }));
        send("Acme", "S1", "JP2", entry("8:3:2019", "ana", { "Otro" }));
        // Four kinds of damage follow: a wrong count, the right count stored as a number, a count
        // where there should be none, and text that is not a number. A key that is not a counter
        // is added too.
        QVERIFY(!store_->set("/Estadisticas/Empresa/Acme", "99"));
        QVERIFY(!store_->set("/Estadisticas/Anual/2019/Total", 2)); // a number, not text
        QVERIFY(!store_->set("/Estadisticas/Anual/2019/Tipo/Correctivo", "4")); // counts nothing
        QVERIFY(!store_->set("/Users/ana/NumServicios/Anual/2019/Marzo", "x"));
        QVERIFY(!store_->set("/Estadisticas/Nota", "a note of the administrator"));
        // The whole tree is kept to show that the check writes nothing.
        const QVariant before = store_->value("/");

        const auto check = ServiceCounters::recount(*store_, false);
        QVERIFY(check.error.isEmpty());
        // entries counts the service entries found, JP1 and JP2 here.
        QCOMPARE(check.entries, 2);
        QStringList found;
        for (const auto &d : check.differences)
            found << QString("%1 %2 %3").arg(d.path, d.stored.toString()).arg(d.expected);
        // Expected in path order: Correctivo should be 0, the Total stored as the number 2 differs
        // only because it is not text, Acme's 99 should be 2, and ana's "x" should be 2.
        QCOMPARE(found,
            QStringList(
                { "/Estadisticas/Anual/2019/Tipo/Correctivo 4 0", "/Estadisticas/Anual/2019/Total 2 2",
                    "/Estadisticas/Empresa/Acme 99 2", "/Users/ana/NumServicios/Anual/2019/Marzo x 2" }));
        QCOMPARE(store_->value("/"), before); // a check changes nothing

        // true rewrites what the check found: the same four paths, now holding text.
        const auto rebuild = ServiceCounters::recount(*store_, true);
        QCOMPARE(rebuild.differences.size(), 4);
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("2"));
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Total"), QVariant("2"));
        // A counter that should count nothing is written as "0" rather than removed.
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Tipo/Correctivo"), QVariant("0"));
        QCOMPARE(store_->value("/Users/ana/NumServicios/Anual/2019/Marzo"), QVariant("2"));
        // Keys under /Estadisticas that are not counters are left alone.
        QCOMPARE(store_->value("/Estadisticas/Nota"), QVariant("a note of the administrator"));
        expectConsistent();
    }

    // A hand-damaged layout (a leaf where a counter's parent should be, a map where a counter
    // should be) still counts, and the recount finds and clears it.
    void aDamagedLayoutIsCountedFoundAndMended()
    {
        // A leaf sits where the 2019 map should be and a map where Acme's counter should be, and
        // ana's Total holds the zero-padded text "0007".
        QVERIFY(!store_->set("/Estadisticas/Anual/2019", "borrado"));
        QVERIFY(!store_->set("/Estadisticas/Empresa/Acme", QVariantMap { { "x", "5" } }));
        QVERIFY(!store_->set("/Users/ana/NumServicios/Anual/2019/Total", "0007"));
        send("Acme", "S1", "JP1", entry("7:3:2019", "ana", { "Preventivo" }));
        // The write still counts: the leaf and the map give way to counters of 1, and "0007" is
        // read as 7, so ana's Total becomes 8.
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Total"), QVariant("1"));
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("1"));
        QCOMPARE(store_->value("/Users/ana/NumServicios/Anual/2019/Total"), QVariant("8"));

        QStringList found;
        // After the write, the check still reports these six paths, in path order.
        for (const auto &d : ServiceCounters::recount(*store_, false).differences)
            found << d.path;
        QCOMPARE(found,
            QStringList(
                { "/Estadisticas/Anual/2019/Marzo/Tipo/Preventivo", "/Estadisticas/Anual/2019/Marzo/Total",
                    "/Estadisticas/Anual/2019/Tipo/Preventivo", "/Estadisticas/Anual/2019/Total",
                    "/Estadisticas/Empresa/Acme", "/Users/ana/NumServicios/Anual/2019/Total" }));
        QVERIFY(ServiceCounters::recount(*store_, true).error.isEmpty());
        // After the rebuild, 2019 holds four non-zero counters: Total, Tipo/Preventivo,
        // Marzo/Total and Marzo/Tipo/Preventivo.
        QCOMPARE(counters("/Estadisticas/Anual/2019").size(), 4);
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("1"));
        // ana's Total falls from 8 to the one entry actually found.
        QCOMPARE(store_->value("/Users/ana/NumServicios/Anual/2019/Total"), QVariant("1"));
        expectConsistent();
    }

    // A new entry beside a sibling whose key extends its own ("JP1-2" sorts between "JP1" and its
    // rows), over a leaf left at its own path, and counters holding text that is not a count: each
    // is replaced or counted as a rewrite of the whole entry would be.
    void newEntriesNextToSiblingsLeavesAndDamagedCounters()
    {
        // Once JP1-2 is written the equipment exists, so every later send writes its entry alone
        // beside it.
        send("Acme", "S1", "JP1-2", entry("7:3:2019", "ana", { "Preventivo" }));
        // JP3 starts as a plain leaf where an entry should be.
        QVERIFY(!store_->set(entryPath("Acme", "S1", "JP3"), "a leaf"));
        QVERIFY(!store_->set("/Estadisticas/Anual/2019/Marzo/Total", "x"));
        QVERIFY(!store_->set("/Estadisticas/Anual/2019/Tipo/Otro", "-3"));
        QVERIFY(!store_->set("/Users/ana/NumServicios/Anual/2019/Total", ""));
        // Writing JP1 next to JP1-2 must leave JP1-2's fields in place, as checked below.
        send("Acme", "S1", "JP1", entry("8:3:2019", "ana", { "Otro" }));
        send("Acme", "S1", "JP3", entry("9:3:2019", "beto", { "Preventivo" }));
        QCOMPARE(store_->value(entryPath("Acme", "S1", "JP1-2") + "/Fecha"), QVariant("7:3:2019"));
        QCOMPARE(store_->value(entryPath("Acme", "S1", "JP3") + "/ID"), QVariant("beto"));
        // Worked count: Acme holds JP1-2, JP1 and JP3, so 3; the leaf at JP3 counted for nothing
        // before the entry replaced it.
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("3"));
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Total"), QVariant("3"));
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Marzo/Total"), QVariant("2")); // "x" counted as 0
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Tipo/Otro"), QVariant("1")); // so was "-3"
        QCOMPARE(store_->value("/Users/ana/NumServicios/Anual/2019/Total"), QVariant("1")); // and ""
        // Counting out never goes below 0, and an absent counter counted out is written as "0".
        QVERIFY(!store_->set("/Estadisticas/Anual/2019/Tipo/Preventivo", "0"));
        // Preventivo would be 2 (JP1-2 and JP3) but has just been set to "0", and beto's counters
        // are removed, so removing JP3 counts out of a zero and out of missing counters.
        QVERIFY(!store_->remove("/Users/beto"));
        QVERIFY(!store_->remove(entryPath("Acme", "S1", "JP3")));
        // Preventivo stays "0" instead of going to -1, and beto's missing Total comes back as "0".
        QCOMPARE(store_->value("/Estadisticas/Anual/2019/Tipo/Preventivo"), QVariant("0"));
        QCOMPARE(store_->value("/Users/beto/NumServicios/Anual/2019/Total"), QVariant("0"));
        // Acme drops from 3 to 2 as JP3 is counted out.
        QCOMPARE(store_->value("/Estadisticas/Empresa/Acme"), QVariant("2"));
    }

    // One change-log entry covers the counters of a year, of a technician's year and the company's
    // counter; a reader in another process re-reads what lies below them.
    void theChangeLogNamesTheCounterNodes()
    {
        TreeStore other;
        // A second store on the same directory, used here only to read the change log.
        QVERIFY(!other.open(QFileInfo(store_->fileName()).absolutePath()));
        // Changes are read from this mark on, so earlier writes are not listed.
        const qint64 start = other.lastChange();
        send("Acme S:A:", "S1", "JP1", entry("7:3:2019", "ana", { "Preventivo", "Otro" }));
        qint64 latest = 0;
        // One path per changed node: the company, written whole because it was new; the 2019 year,
        // which covers its month and both type counters; the company's counter; and ana's 2019
        // node.
        QCOMPARE(other.changesSince(start, &latest),
            QStringList({ "/Servicio/Acme S:A:", "/Estadisticas/Anual/2019",
                "/Estadisticas/Empresa/Acme S:A:", "/Users/ana/NumServicios/Anual/2019" }));
    }

    // The counters move in the same transaction as the entry, and observers of a counter, of a node
    // above it or of a technician's counters hear of it.
    void theApplicationsWritesMoveTheCountersAndTheirObservers_data()
    {
        QTest::addColumn<QString>("observed");
        QTest::addColumn<QVariant>("expected");
        // Observed paths are relative to the database root, with no leading slash.
        QTest::newRow("company counter") << "Estadisticas/Empresa/Acme S:A:" << QVariant("1");
        QTest::newRow("month total") << "Estadisticas/Anual/2019/Marzo/Total" << QVariant("1");
        // Observing a node above the counters delivers its whole subtree as a map.
        QTest::newRow("year's types")
            << "Estadisticas/Anual/2019/Tipo" << QVariant(QVariantMap { { "Preventivo", "1" } });
        QTest::newRow("technician's month") << "Users/ana/NumServicios/Anual/2019/Marzo" << QVariant("1");
        // Only Preventivo appears under each Tipo of the year's subtree.
        QTest::newRow("all the years")
            << "Estadisticas/Anual"
            << QVariant(QVariantMap { { "2019",
                   QVariantMap { { "Total", "1" }, { "Tipo", QVariantMap { { "Preventivo", "1" } } },
                       { "Marzo",
                           QVariantMap {
                               { "Total", "1" }, { "Tipo", QVariantMap { { "Preventivo", "1" } } } } } } } });
    }
    void theApplicationsWritesMoveTheCountersAndTheirObservers()
    {
        QFETCH(QString, observed);
        QFETCH(QVariant, expected);
        // A new database client named after the test, apart from the store the fixture opened.
        dbtest::freshClient(QString::fromLatin1(QTest::currentTestFunction()) + "-client");
        Database &db = Database::database();
        dbtest::Seen seen;
        // The first delivery is the observed path's current value, which is empty, so seen.values
        // starts with an invalid QVariant.
        db.reference().child(observed).observe(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
        dbtest::Completions done;
        db.reference()
            .child(entryPath("Acme S:A:", "S1", "JP1"))
            .setValue(entry("7:3:2019", "ana", { "Preventivo" }), done.make("w"));
        // Completion code 0 means the write succeeded.
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        // Read straight from the hosted tree: the counter is already there once the entry's write
        // completes.
        QCOMPARE(dbtest::hosted("/Estadisticas/Anual/2019/Marzo/Total"), QVariant("1"));
        // The platform clock moves 1000 forward before the wait for the observer's second
        // delivery.
        platform::Clock::advance(1000);
        QTRY_COMPARE(seen.values(), QVariantList({ QVariant(), expected }));
        // Resets the database used by this row before the next row runs.
        Database::resetForTests();
    }
};

NUV_TEST_MAIN(TestServiceCounters)
#include "tst_servicecounters.moc"
