/*
 * Drives ServiceRecordWriter against the test database and checks both what each sheet leaves in
 * the hosted tree under /Servicio and what its completion reports. Each test builds records from
 * the sheet() helper through buildServiceRecords and hands them to writeServiceRecords with a
 * completion from Outcomes. It then waits with QTRY for the completions, which arrive in the order
 * the sheets were given and never inside the call. For each test, init gives a fresh client named
 * after the test function and data tag. cleanup drops the second device, resets the database and
 * turns airplane mode off, so nothing carries into the next test. The Road a sheet takes (Company,
 * Equipment or ServiceEntry) follows from what the company's node already holds when the writer
 * reads it.
 */
#include "NuvTest.h"

#include "platform/cloud/DatabaseTestSupport.h"
#include "servicesheet/model/ServiceRecordWriter.h"

#include <memory>

using namespace platform::cloud;
using namespace dbtest;
using Road = ServiceRecordWrite::Road;

namespace {

// Technician id put into every record built by records(); entry IDs and /Users paths are compared
// against it.
const QString uid = QStringLiteral("u7Kq2mZ9xTqL0pWc4nRb8sHd1eYa");
// Database key the tests expect for the company "Acme S.A.": the dots of the typed name appear as
// colons, the form that sheetStoragePathFromKey turns back into dots.
const QString acmeKey = QStringLiteral("/Servicio/Acme S:A:");

// Builds a preventive sheet dated 7:3:2019 at 9:5 in which only the serial, folio and company
// vary, so the expected Informacion, equipment fields and entry() below match every sheet it
// yields.
ServiceSheetValues sheet(const QString &serial, const QString &folio, const QString &company = "Acme S.A.")
{
    ServiceSheetValues v;
    v.Empresa = company;
    v.Direccion = "Av. Juárez 12";
    v.Estado = "Jalisco";
    v.Ciudad = "Guadalajara";
    v.Telefono = "3312345678";
    v.Celular = "";
    v.Correo = "compras@acme.mx";
    v.NumSerie = serial;
    v.Marca = "Frío Max";
    v.Modelo = "FM-2";
    v.Equipo = "Refrigerador";
    v.Preventivo = true;
    v.FolioDef = folio;
    v.fecha_D = "7:3:2019";
    v.hora_D = "9:5";
    return v;
}

// Builds the records for uid; the key tests show that invalid company names and serials still get
// records here and are refused later by the writer.
ServiceRecords records(const ServiceSheetValues &v)
{
    return *buildServiceRecords(v, uid);
}

// The entry expected under Servicios/<folio> for a sheet() record at the given hour; Tipo mirrors
// Preventivo = true with the other three kinds false.
QVariantMap entry(const QString &hora = "9:5")
{
    return { { "Hora", hora }, { "Fecha", "7:3:2019" }, { "ID", uid },
        { "Tipo",
            QVariantMap { { "Preventivo", true }, { "Correctivo", false }, { "Diagnistico", false },
                { "Otro", false } } } };
}

// Expected Informacion node: the six contact fields of sheet(), with Celular kept as an empty
// string rather than dropped.
QVariantMap information()
{
    return { { "Direccion", "Av. Juárez 12" }, { "Estado", "Jalisco" }, { "Ciudad", "Guadalajara" },
        { "Telefono", "3312345678" }, { "Celular", "" }, { "Correo", "compras@acme.mx" } };
}

// Outcomes in the order they arrived.
struct Outcomes
{
    // Each completion appends here, so index i holds the i-th outcome delivered.
    QList<ServiceRecordOutcome> list;
    // The lambda captures this, so the Outcomes must outlive every pending sheet it was given to.
    ServiceRecordWriter::Completion make()
    {
        return [this](const ServiceRecordOutcome &o) { list.append(o); };
    }
    // Folios in delivery order, used to check that completions follow submission order.
    QStringList folios() const
    {
        QStringList out;
        for (const auto &o : list)
            out << o.folio;
        return out;
    }
};

} // namespace

// Recording sheets under "/Servicio": the three roads, sheets in a row, what other devices add,
// refused keys and failures that the caller must hear of.
class TestServiceRecordWriter : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> other_;

    // Each call replaces other_ with a new Database built from otherDeviceOptions; it lives until
    // cleanup resets it.
    Database &otherDevice()
    {
        other_ = std::make_unique<Database>(dbtest::otherDeviceOptions());
        return *other_;
    }

    static void airplane(bool on) { platform::Connectivity::instance().setAirplaneMode(on); }

    // The company's node is in the device's copy, as after the form looked the company up.
    void lookedUp(const QString &path)
    {
        // Waits until one single-event read of path has been delivered, which leaves the device
        // with its own copy of that path; the offline tests need this so the writer's read can be
        // answered without the network.
        Seen seen;
        Database::database().reference(path).observeSingleEvent(this, seen.callback());
        QTRY_COMPARE(seen.count(), 1);
    }

private Q_SLOTS:
    void init()
    {
        // Data tags contain blanks; turning them into underscores gives each data row its own
        // client name.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        freshClient(QString::fromLatin1(QTest::currentTestFunction()) + tag);
    }
    void cleanup()
    {
        // The second device goes first, then the shared database is reset, then connectivity is
        // restored so the next test starts online.
        other_.reset();
        Database::resetForTests();
        airplane(false);
    }

    // Each row gives the company node before, the serial written, the Road expected, the flat
    // update the writer sends relative to the company path, and the node after.
    void threeRoads_data()
    {
        QTest::addColumn<QVariant>("before"); // what /Servicio/Acme S:A: holds
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("road");
        QTest::addColumn<QVariantMap>("written");
        QTest::addColumn<QVariant>("after");

        const QVariantMap equipment { { "Marca", "Frío Max" }, { "Modelo", "FM-2" },
            { "Equipo", "Refrigerador" }, { "Servicios", QVariantMap { { "JP0007", entry() } } } };
        // No company node: Road::Company writes Informacion and the whole equipment in one update
        // of slash-separated child paths.
        QTest::newRow("new company")
            << QVariant() << "SN-001" << int(Road::Company)
            << QVariantMap { { "Informacion/Direccion", "Av. Juárez 12" },
                   { "Informacion/Estado", "Jalisco" }, { "Informacion/Ciudad", "Guadalajara" },
                   { "Informacion/Telefono", "3312345678" }, { "Informacion/Celular", "" },
                   { "Informacion/Correo", "compras@acme.mx" }, { "Equipos/SN-001/Marca", "Frío Max" },
                   { "Equipos/SN-001/Modelo", "FM-2" }, { "Equipos/SN-001/Equipo", "Refrigerador" },
                   { "Equipos/SN-001/Servicios/JP0007", entry() } }
            << QVariant(QVariantMap { { "Informacion", information() },
                   { "Equipos", QVariantMap { { "SN-001", equipment } } } });

        // Old data differs from sheet() on purpose, so the rows show that the writer leaves
        // Informacion and other equipment untouched, including a QR field it never writes.
        const QVariantMap oldInformation { { "Direccion", "Calle Vieja 1" }, { "Ciudad", "Zapopan" } };
        const QVariantMap oldEquipment { { "Marca", "Otra" }, { "Modelo", "X" }, { "Equipo", "Horno" },
            { "QR", "qr-55" }, { "Servicios", QVariantMap { { "JP0001", entry("8:0") } } } };
        const QVariantMap known { { "Informacion", oldInformation },
            { "Equipos", QVariantMap { { "SN-001", oldEquipment } } } };

        // Company known but SN-002 absent: only the new equipment's fields and entry are written,
        // and Informacion stays the old one.
        QTest::newRow("known company, new equipment")
            << QVariant(known) << "SN-002" << int(Road::Equipment)
            << QVariantMap { { "Equipos/SN-002/Marca", "Frío Max" }, { "Equipos/SN-002/Modelo", "FM-2" },
                   { "Equipos/SN-002/Equipo", "Refrigerador" },
                   { "Equipos/SN-002/Servicios/JP0007", entry() } }
            << QVariant(QVariantMap { { "Informacion", oldInformation },
                   { "Equipos", QVariantMap { { "SN-001", oldEquipment }, { "SN-002", equipment } } } });

        // Both known: only the single entry path is written, so JP0001 stays beside the new
        // JP0007.
        QVariantMap served = oldEquipment;
        served["Servicios"] = QVariantMap { { "JP0001", entry("8:0") }, { "JP0007", entry() } };
        QTest::newRow("known company and equipment")
            << QVariant(known) << "SN-001" << int(Road::ServiceEntry)
            << QVariantMap { { "Equipos/SN-001/Servicios/JP0007", entry() } }
            << QVariant(QVariantMap {
                   { "Informacion", oldInformation }, { "Equipos", QVariantMap { { "SN-001", served } } } });

        // The same folio again: the entry is replaced whole, not merged.
        QVariantMap stale = oldEquipment;
        // This stale entry has no ID field and is replaced, while in
        // anotherTechniciansEntryIsNeverReplaced an entry holding another technician's ID is
        // refused.
        stale["Servicios"]
            = QVariantMap { { "JP0007", QVariantMap { { "Hora", "1:1" }, { "Nota", "vieja" } } } };
        QVariantMap replaced = oldEquipment;
        replaced["Servicios"] = QVariantMap { { "JP0007", entry() } };
        QTest::newRow("same folio replaced whole")
            << QVariant(QVariantMap {
                   { "Informacion", oldInformation }, { "Equipos", QVariantMap { { "SN-001", stale } } } })
            << "SN-001" << int(Road::ServiceEntry)
            << QVariantMap { { "Equipos/SN-001/Servicios/JP0007", entry() } }
            << QVariant(QVariantMap { { "Informacion", oldInformation },
                   { "Equipos", QVariantMap { { "SN-001", replaced } } } });
    }

    void threeRoads()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, serial);
        QFETCH(int, road);
        QFETCH(QVariantMap, written);
        QFETCH(QVariant, after);
        // A second company is seeded in every row so the test can prove the write stays inside
        // acmeKey.
        const QVariantMap neighbour { { "Informacion", QVariantMap { { "Ciudad", "León" } } } };
        putHosted("/Servicio/Bodegas del Norte", neighbour);
        if (before.isValid())
            putHosted(acmeKey, before);

        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(records(sheet(serial, "JP0007")), done.make());
        QVERIFY2(done.list.isEmpty(), "the completion comes later, never inside the call");
        // QTRY spins the event loop until the single completion arrives.
        QTRY_COMPARE(done.list.size(), 1);

        const ServiceRecordOutcome &o = done.list.first();
        // On failure the outcome's error message is printed.
        QVERIFY2(o.ok(), qPrintable(o.error.message));
        // A successful outcome carries an empty message; in these tests messages appear only for
        // refusals and failures.
        QCOMPARE(o.message, QString());
        QCOMPARE(o.folio, QString("JP0007"));
        // write describes what was sent (road, company path and flat values), and each part is
        // checked against the row.
        QVERIFY(o.write);
        QCOMPARE(int(o.write->road), road);
        QCOMPARE(o.write->path, acmeKey);
        QCOMPARE(o.write->values, written);
        QCOMPARE(hosted(acmeKey), after);
        // The keys of a QVariantMap come sorted, so this checks that exactly these two companies
        // exist.
        QCOMPARE(hosted("/Servicio").toMap().keys(), QStringList({ "Acme S:A:", "Bodegas del Norte" }));
        QCOMPARE(hosted("/Servicio/Bodegas del Norte"), QVariant(neighbour));
        // Nothing is left queued once the completion has been delivered.
        QCOMPARE(writer.pendingCount(), 0);
    }

    void sheetsInARowForOneNewCompanyLandBesideEachOther_data()
    {
        // The second sheet's serial decides its road, because the first sheet creates the company
        // before the second is read.
        QTest::addColumn<QString>("secondSerial");
        QTest::addColumn<int>("secondRoad");
        QTest::newRow("same equipment") << "SN-001" << int(Road::ServiceEntry);
        QTest::newRow("another equipment") << "SN-002" << int(Road::Equipment);
    }

    void sheetsInARowForOneNewCompanyLandBesideEachOther()
    {
        QFETCH(QString, secondSerial);
        QFETCH(int, secondRoad);
        ServiceRecordWriter writer;
        Outcomes done;
        // Both handed over at once, as the synchronisation does with its queue.
        writer.writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        writer.writeServiceRecords(records(sheet(secondSerial, "JP0002")), done.make());
        // Both sheets are queued before either completes, so the second cannot rely on a
        // completion callback to start.
        QCOMPARE(writer.pendingCount(), 2);
        QTRY_COMPARE(done.list.size(), 2);
        QCOMPARE(done.folios(), QStringList({ "JP0001", "JP0002" }));
        QVERIFY(done.list[0].ok() && done.list[1].ok());
        // The first sheet finds no company and creates it; the second is routed as Equipment or
        // ServiceEntry rather than overwriting the company node.
        QCOMPARE(done.list[0].write->road, Road::Company);
        QCOMPARE(int(done.list[1].write->road), secondRoad);

        const QVariant company = hosted(acmeKey);
        // JP0001 still being present shows that the second write did not replace the equipment or
        // company node.
        QVERIFY(TreeValue::at(company, { "Equipos", "SN-001", "Servicios", "JP0001" }).isValid());
        QCOMPARE(
            TreeValue::at(company, { "Equipos", secondSerial, "Servicios", "JP0002" }), QVariant(entry()));
        QCOMPARE(TreeValue::at(company, { "Informacion" }), QVariant(information()));
    }

    void whatAnotherDeviceAddedBetweenTwoSheetsStays()
    {
        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        QTRY_COMPARE(done.list.size(), 1);

        // A second Database writes three things this writer never writes: a foreign equipment, a
        // QR on SN-001 and an entry under another folio.
        Completions theirs;
        otherDevice().reference(acmeKey).updateChildValues(
            { { "Equipos/SN-900/Marca", "Ajena" }, { "Equipos/SN-001/QR", "qr-77" },
                { "Equipos/SN-001/Servicios/MR0003", entry("11:0") } },
            theirs.make("other device"));
        // Waits for the other device's single completion, with code 0, before the next sheets are
        // written.
        QTRY_COMPARE(theirs.codes, QList<int>({ 0 }));

        // These two sheets must read the current state: SN-001, now known, takes ServiceEntry; the
        // new SN-003 takes Equipment; neither may erase what the other device added.
        writer.writeServiceRecords(records(sheet("SN-001", "JP0002")), done.make());
        writer.writeServiceRecords(records(sheet("SN-003", "JP0003")), done.make());
        QTRY_COMPARE(done.list.size(), 3);
        QCOMPARE(done.list[1].write->road, Road::ServiceEntry);
        QCOMPARE(done.list[2].write->road, Road::Equipment);

        const QVariant company = hosted(acmeKey);
        QCOMPARE(TreeValue::at(company, { "Equipos", "SN-900", "Marca" }), QVariant("Ajena"));
        QCOMPARE(TreeValue::at(company, { "Equipos", "SN-001", "QR" }), QVariant("qr-77"));
        // Sorted keys show that both of this writer's folios and the other device's MR0003 are
        // present.
        QCOMPARE(TreeValue::at(company, { "Equipos", "SN-001", "Servicios" }).toMap().keys(),
            QStringList({ "JP0001", "JP0002", "MR0003" }));
        QVERIFY(TreeValue::at(company, { "Equipos", "SN-003", "Servicios", "JP0003" }).isValid());
    }

    void offlineTheSheetCompletesOnReconnectionAndKeepsWhatArrivedMeanwhile()
    {
        // The device last saw no such company; while it is offline another device creates it.
        lookedUp(acmeKey);
        // Airplane mode comes after the lookup, so the writer's read is answered from the device's
        // copy, which holds no company.
        airplane(true);
        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        writer.writeServiceRecords(records(sheet("SN-001", "JP0002")), done.make());
        // The database holds one pending write though two sheets were given, because the writer
        // keeps the second back until the first completes.
        QTRY_COMPARE(Database::database().pendingWriteCount(), 1);
        settle();
        QVERIFY2(done.list.isEmpty(), "offline, a sheet completes only once the database has it");
        // Both sheets are still counted by the writer while offline.
        QCOMPARE(writer.pendingCount(), 2);
        // The hosted company gains SN-900 while this device still believes the company absent.
        putHosted(acmeKey + "/Equipos/SN-900/Marca", "Ajena");

        airplane(false);
        QTRY_COMPARE(done.list.size(), 2);
        // The first sheet keeps the Company road it chose offline, yet the SN-900 check below
        // shows that this road does not wipe data that arrived meanwhile.
        QCOMPARE(done.list[0].write->road, Road::Company);
        // The second sheet is routed after the first completes and sees the company and SN-001,
        // hence ServiceEntry.
        QCOMPARE(done.list[1].write->road, Road::ServiceEntry);
        const QVariant company = hosted(acmeKey);
        QCOMPARE(TreeValue::at(company, { "Equipos", "SN-900", "Marca" }), QVariant("Ajena"));
        QCOMPARE(TreeValue::at(company, { "Equipos", "SN-001", "Servicios" }).toMap().keys(),
            QStringList({ "JP0001", "JP0002" }));
    }

    // Technicians who share initials number alike. An entry recorded by one of them is never
    // replaced by the other's sheet of that folio and equipment, whether it was there before, comes
    // from another device at the same moment, or arrives while this device is offline: the sheet
    // that comes second writes nothing and hears whose folio it is.
    void anotherTechniciansEntryIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("recorded before") << "before";
        QTest::newRow("recorded by another device at the same moment") << "same moment";
        QTest::newRow("recorded while this device is offline") << "offline";
    }

    void anotherTechniciansEntryIsNeverReplaced()
    {
        QFETCH(QString, when);
        // Second technician's id, distinct from uid; its records come from the same sheet, so
        // their entry path is the same as this writer's.
        const QString beto = QStringLiteral("b3Tq9mZ2xKqL7pWc1nRb5sHd8eYo");
        const ServiceRecords theirs = *buildServiceRecords(sheet("SN-001", "JP0007"), beto);
        const QString entryPath = acmeKey + "/Equipos/SN-001/Servicios/JP0007";
        ServiceRecordWriter writer;
        ServiceRecordWriter theirWriter(&otherDevice());
        Outcomes done;
        Outcomes theirDone;
        if (when == "before")
            putHosted(acmeKey, theirs.fullDictionary);
        if (when == "offline") {
            // offline: the absent company is cached and the device goes offline; the other records
            // land on the hosted side before reconnection.
            lookedUp(acmeKey);
            airplane(true);
        }
        writer.writeServiceRecords(records(sheet("SN-001", "JP0007")), done.make());
        // same moment: both writers start together on two databases, so either may be acknowledged
        // first.
        if (when == "same moment")
            theirWriter.writeServiceRecords(theirs, theirDone.make());
        if (when == "offline") {
            // Waits until this writer's write is queued offline before the other records appear
            // hosted.
            QTRY_COMPARE(Database::database().pendingWriteCount(), 1);
            putHosted(acmeKey, theirs.fullDictionary);
            airplane(false);
        }
        QTRY_COMPARE(done.list.size(), 1);
        if (when == "same moment")
            QTRY_COMPARE(theirDone.list.size(), 1);

        // Of two at the same moment either may come first; the one that does keeps the folio.
        const bool mineFirst = when == "same moment" && done.list[0].ok();
        const ServiceRecordOutcome &second = mineFirst ? theirDone.list[0] : done.list[0];
        // If this writer came first, the other writer must have delivered its refused outcome.
        QVERIFY(!mineFirst || !theirDone.list.isEmpty());
        // The sheet that comes second gets Conflict and a message naming the folio.
        QCOMPARE(second.error.code, int(CloudError::Conflict));
        QCOMPARE(second.message,
            QString("Otro técnico ya registró el folio JP0007 en este equipo; no se reemplazó su servicio."));
        const QString owner = mineFirst ? uid : beto;
        // The entry's ID shows which technician kept it.
        QCOMPARE(hosted(entryPath + "/ID"), QVariant(owner));
        // Counted once, for the technician who keeps it.
        QCOMPARE(hosted("/Estadisticas/Empresa/Acme S:A:"), QVariant("1"));
        // The yearly total for the owner is filed under 2019, the year of the sheet's fecha_D
        // 7:3:2019.
        QCOMPARE(hosted("/Users/" + owner + "/NumServicios/Anual/2019/Total"), QVariant("1"));
        // The technician who was refused has no /Users node at all, so none of their records were
        // written.
        QVERIFY(!hosted("/Users/" + (mineFirst ? beto : uid)).isValid());
        // The device's own copy shows what is recorded, not the refused write.
        Seen seen;
        Database::database().reference(entryPath + "/ID").observeSingleEvent(this, seen.callback());
        // Exactly one value is delivered, the owner's ID.
        QTRY_COMPARE(seen.values(), QVariantList({ owner }));
    }

    void keysThatCannotBeKeysWriteNothing_data()
    {
        // Each row gives a company name or serial that cannot be a key, and the message the writer
        // returns; dots pass in a company name, as with Acme S.A., but not in a serial.
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::newRow("slash in the name")
            << "Acme/Norte"
            << "SN-001"
            << "El nombre de la empresa no puede contener los caracteres / # $ [ ] ni caracteres de control.";
        QTest::newRow("dollar in the name")
            << "Acme $"
            << "SN-001"
            << "El nombre de la empresa no puede contener los caracteres / # $ [ ] ni caracteres de control.";
        // An empty name has its own message, asking for the name, rather than the character rule.
        QTest::newRow("empty name") << ""
                                    << "SN-001"
                                    << "Escribe el nombre de la empresa.";
        QTest::newRow("empty serial") << "Acme S.A."
                                      << ""
                                      << "Escribe el número de serie del equipo.";
        QTest::newRow("dot in the serial")
            << "Acme S.A."
            << "SN.001"
            << "El número de serie no puede contener los caracteres . / # $ [ ] ni caracteres de control.";
        QTest::newRow("newline in the serial")
            << "Acme S.A."
            << "SN\n001"
            << "El número de serie no puede contener los caracteres . / # $ [ ] ni caracteres de control.";
    }

    void keysThatCannotBeKeysWriteNothing()
    {
        QFETCH(QString, company);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(records(sheet(serial, "JP0001", company)), done.make());
        // The queue goes on after a refused sheet.
        writer.writeServiceRecords(records(sheet("SN-001", "JP0002", "Bodegas")), done.make());
        QTRY_COMPARE(done.list.size(), 2);

        const ServiceRecordOutcome &refused = done.list[0];
        // Refused before any write, so the outcome carries no write.
        QCOMPARE(refused.error.code, int(CloudError::InvalidPath));
        QCOMPARE(refused.message, message);
        QVERIFY(!refused.write);
        QVERIFY(done.list[1].ok());
        // Beside the accepted sheet, only the statistics counters the backend keeps for it.
        QCOMPARE(hosted("/").toMap().keys(), QStringList({ "Estadisticas", "Servicio", "Users" }));
        // Only Bodegas appears under /Servicio and under the company statistics, so the refused
        // sheet added nothing.
        QCOMPARE(hosted("/Servicio").toMap().keys(), QStringList({ "Bodegas" }));
        QCOMPARE(hosted("/Estadisticas/Empresa").toMap().keys(), QStringList({ "Bodegas" }));
    }

    void recordsWithoutATechnicianWriteNothing()
    {
        ServiceRecords r = records(sheet("SN-001", "JP0001"));
        // Clearing userId after building leaves the records otherwise valid, so only the missing
        // technician is tested.
        r.userId.clear();
        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(r, done.make());
        QTRY_COMPARE(done.list.size(), 1);
        QVERIFY(!done.list[0].ok());
        QCOMPARE(done.list[0].message, QString("Inicia sesión para registrar el servicio."));
        QVERIFY(!hosted("/Servicio").isValid());
        // Zero seam calls: the writer refuses without reading or writing.
        QCOMPARE(Database::seam().calls(), 0);
    }

    void aFailedWriteReachesTheCaller()
    {
        // The read comes from the device's copy while offline, so the first call the database
        // makes on reconnection is the write, which the seam refuses.
        lookedUp(acmeKey);
        airplane(true);
        ServiceRecordWriter writer;
        Outcomes done;
        writer.writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        QTRY_COMPARE(Database::database().pendingWriteCount(), 1);
        // failNext affects one call only, so the second sheet's read and write go through.
        Database::seam().failNext(CloudError::make(CloudError::PermissionDenied, "refused by the test"));
        // Given while offline, this sheet waits in the writer's queue behind the one that will
        // fail.
        writer.writeServiceRecords(records(sheet("SN-001", "JP0002")), done.make());
        airplane(false);

        QTRY_COMPARE(done.list.size(), 2);
        const ServiceRecordOutcome &failed = done.list[0];
        QCOMPARE(failed.error.code, int(CloudError::PermissionDenied));
        QCOMPARE(failed.message, QString("No se pudo registrar el servicio en la base de datos."));
        QVERIFY(failed.write); // what was tried
        QCOMPARE(failed.write->road, Road::Company);
        // The next sheet decides afresh: the company is still not on record.
        QVERIFY(done.list[1].ok());
        QCOMPARE(done.list[1].write->road, Road::Company);
        // Only JP0002 is hosted, because the refused first write left no entry.
        QCOMPARE(TreeValue::at(hosted(acmeKey), { "Equipos", "SN-001", "Servicios" }).toMap().keys(),
            QStringList({ "JP0002" }));
    }

    void aFailedReadReachesTheCallerAndWritesNothing()
    {
        ServiceRecordWriter writer;
        Outcomes done;
        // Armed before the sheet, so the writer's first call, the company read, is the one that
        // fails.
        Database::seam().failNext(CloudError::make(CloudError::Unavailable, "down"));
        writer.writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        QTRY_COMPARE(done.list.size(), 1);
        QCOMPARE(done.list[0].error.code, int(CloudError::Unavailable));
        QCOMPARE(done.list[0].message, QString("No se pudo consultar la empresa en la base de datos."));
        QVERIFY(!done.list[0].write);
        // Lets any stray write arrive before checking that nothing reached /Servicio.
        settle();
        QVERIFY(!hosted("/Servicio").isValid());
    }

    void aClosedWriterStillCompletesEverySheetOnce()
    {
        auto writer = std::make_unique<ServiceRecordWriter>();
        Outcomes done;
        writer->writeServiceRecords(records(sheet("SN-001", "JP0001")), done.make());
        writer->writeServiceRecords(records(sheet("SN-001", "JP0002")), done.make());
        // Destroys the writer while both sheets are pending.
        writer.reset();
        // Destruction does not complete the sheets synchronously either.
        QVERIFY(done.list.isEmpty());
        QTRY_COMPARE(done.list.size(), 2);
        // After settling, the count is still 2: each sheet completes exactly once, and each with
        // Cancelled.
        settle();
        QCOMPARE(done.list.size(), 2);
        for (const auto &o : done.list)
            QCOMPARE(o.error.code, int(CloudError::Cancelled));
    }
};

NUV_TEST_MAIN(TestServiceRecordWriter)
#include "tst_servicerecordwriter.moc"
