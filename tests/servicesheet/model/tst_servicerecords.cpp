/*
 * Checks how a sheet's values become the nested maps the backend stores, and when those values are
 * refused. Each test starts from its own data directory with defaults and sign-in state reset.
 * `queuedSheet()` is the single fixture, and the `expected*` helpers spell out the maps it must
 * produce. Most tests build `ServiceSheetValues` from that fixture and pass them to
 * `buildServiceRecords`, with the user id given directly or taken from the current session.
 */
#include "NuvTest.h"

#include "platform/app/Paths.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/AuthSession.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/PasswordHash.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/ServiceRecords.h"

using namespace platform::cloud;

namespace {

// Passed explicitly to `buildServiceRecords`, so most tests need no signed-in account.
const QString uid = QStringLiteral("u7Kq2mZ9xTqL0pWc4nRb8sHd1eYa");

// Only `Correctivo_S` and `Diagnostico_S` are set true; the expected maps give false for
// `Preventivo` and `Otro`.
Folio_S queuedSheet()
{
    Folio_S r;
    r.Filename = "NUV_7-3-2019_9-5";
    r.FolioDef_S = "JP0007";
    r.URL_S = "/data/Documents/NUV_7-3-2019_9-5.pdf";
    r.Empresa_S = "Acme S.A.";
    r.Direccion_S = "Av. Juárez 12";
    r.Estado_S = "Jalisco";
    r.Ciudad_S = "Guadalajara";
    r.Telefono_S = "3312345678";
    r.Celular_S = ""; // kept as an empty text, never dropped
    r.Correo_S = "compras@acme.mx";
    r.NumSerie_S = "SN-001";
    r.Marca_S = "Frío Max";
    r.Modelo_S = "FM-2";
    r.Equpo_S = "Refrigerador";
    r.Correctivo_S = true;
    r.Diagnostico_S = true;
    r.Fecha_S = "7:3:2019";
    r.Hora_S = "9:5";
    return r;
}

// The records of queuedSheet() as the other devices and the statistics read them.
QVariantMap expectedEntry()
{
    // "ID" is the user id handed to `buildServiceRecords`, and "Tipo" always carries all four
    // service-type booleans, marked or not.
    return { { "Hora", "9:5" }, { "Fecha", "7:3:2019" }, { "ID", uid },
        { "Tipo",
            QVariantMap { { "Preventivo", false }, { "Correctivo", true }, { "Diagnistico", true },
                { "Otro", false } } } };
}

QVariantMap expectedEquipment()
{
    // "Servicios" holds the entry under its folio, so one piece of equipment can list many
    // services.
    return { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
        { "Servicios", QVariantMap { { "JP0007", expectedEntry() } } } };
}

QVariantMap expectedInformation()
{
    // Contact fields only; "Celular" stays as an empty string rather than being dropped.
    return { { "Direccion", "Av. Juárez 12" }, { "Estado", "Jalisco" }, { "Ciudad", "Guadalajara" },
        { "Telefono", "3312345678" }, { "Celular", "" }, { "Correo", "compras@acme.mx" } };
}

} // namespace

class TestServiceRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The directory is named after the running test function, so files one test writes are not
        // read by the next.
        nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        platform::UserDefaults::standard().reset();
        // Clears any session, which `noSignedInUserIsAnErrorNotAnEmptyId` relies on.
        Auth::resetForTests();
    }

    void sixDictionariesFromAQueuedSheet()
    {
        QString error;
        // On failure the reason lands in `error`, which `QVERIFY2` then prints.
        const auto r = buildServiceRecords(ServiceSheetValues::fromFolio(queuedSheet()), uid, &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->userId, uid);
        QCOMPARE(r->ServiceTypeDictionary, expectedEntry().value("Tipo").toMap());
        QCOMPARE(r->FolioDictionary, expectedEntry());
        QCOMPARE(r->EnterpriseDirectory, expectedInformation());
        QCOMPARE(r->OnlyServiceDictionary, expectedEquipment());
        // The equipment map is keyed by serial number; `fullDictionary` nests that same map under
        // "Equipos" beside "Informacion".
        QCOMPARE(r->ServiceDictionary, QVariantMap({ { "SN-001", expectedEquipment() } }));
        QCOMPARE(r->fullDictionary,
            QVariantMap({ { "Informacion", expectedInformation() },
                { "Equipos", QVariantMap { { "SN-001", expectedEquipment() } } } }));
        // The company name is only ever a key.
        QVERIFY(!r->fullDictionary.contains("Empresa"));
    }

    void theSheetInProgressGivesTheSameValuesAsItsQueuedRecord()
    {
        const Folio_S q = queuedSheet();
        InProgressSheet sheet;
        sheet.setText(InProgressSheet::Empresa, q.Empresa_S);
        sheet.setText(InProgressSheet::Direccion, q.Direccion_S);
        sheet.setText(InProgressSheet::Estado, q.Estado_S);
        sheet.setText(InProgressSheet::Ciudad, q.Ciudad_S);
        sheet.setText(InProgressSheet::Telefono, q.Telefono_S);
        sheet.setText(InProgressSheet::Correo, q.Correo_S);
        sheet.setText(InProgressSheet::NumSerie, q.NumSerie_S);
        sheet.setText(InProgressSheet::Marca, q.Marca_S);
        sheet.setText(InProgressSheet::Modelo, q.Modelo_S);
        sheet.setText(InProgressSheet::Equipo, q.Equpo_S);
        sheet.setText(InProgressSheet::Falla, "no enfría"); // not part of any record
        sheet.setBoolean(InProgressSheet::Correctivo, true);
        sheet.setBoolean(InProgressSheet::Diagnostico, true);
        // Saved and then reloaded with `load()`, so the comparison goes through storage, not the
        // in-memory sheet.
        sheet.saveAll();

        // Folio, date and time are passed in separately, since the sheet here is given none of
        // them.
        const ServiceSheetValues fromSheet
            = ServiceSheetValues::fromSheet(InProgressSheet::load(), "JP0007", "7:3:2019", "9:5");
        // Celular is never set on the sheet, yet the values must equal the queued sheet's empty
        // Celular.
        QCOMPARE(fromSheet, ServiceSheetValues::fromFolio(q));
    }

    void noServiceTypeMarkedStoresFourFalseBooleans()
    {
        Folio_S q = queuedSheet();
        // With nothing marked, the "Tipo" map must still list every key; `QVariantMap` keeps them
        // in sorted order.
        q.Correctivo_S = q.Diagnostico_S = false;
        const auto r = buildServiceRecords(ServiceSheetValues::fromFolio(q), uid);
        QVERIFY(r);
        const QVariantMap tipo = r->FolioDictionary.value("Tipo").toMap();
        QCOMPARE(tipo.keys(), QStringList({ "Correctivo", "Diagnistico", "Otro", "Preventivo" }));
        for (const QVariant &v : tipo)
            QCOMPARE(v, QVariant(false));
    }

    void theIdIsTheTechnicianSignedInNow()
    {
        // A session is believed only when it is a live session of an account the backend has.
        Account ana;
        // The account store lives in the hosted directory; `create` and `startSession` signal
        // failure through a truthy return, so false means success.
        AccountStore accounts(platform::Paths::hostedDir());
        QVERIFY(!accounts.create(
            "ana@taller.mx", PasswordHash::make("secreto-1", { 1, 8 }), nuvtest::startTime(), &ana));
        QString secret;
        QVERIFY(!accounts.startSession(ana.uid, nuvtest::startTime(), &secret));
        // The session is written to the data directory and `Auth` is reset, so the next call reads
        // it from disk.
        QVERIFY(AuthSession::save(platform::Paths::dataDir(), { ana.uid, secret }));
        Auth::resetForTests();
        // No uid argument is given, so the id must come from the session saved above.
        const auto r = buildServiceRecords(ServiceSheetValues::fromFolio(queuedSheet()));
        QVERIFY(r);
        QCOMPARE(r->FolioDictionary.value("ID"), QVariant(ana.uid));
    }

    void noSignedInUserIsAnErrorNotAnEmptyId()
    {
        // Nobody is signed in after `init`, so the id cannot come from a session.
        QVERIFY(!Auth::auth().currentUser());
        QString error;
        // This overload takes no uid and must fail with the sign-in message.
        QVERIFY(!buildServiceRecords(ServiceSheetValues::fromFolio(queuedSheet()), &error));
        QCOMPARE(error, QStringLiteral("Inicia sesión para registrar el servicio."));
        error.clear();
        // An explicit empty uid is refused too, instead of being stored as an empty ID.
        QVERIFY(!buildServiceRecords(ServiceSheetValues::fromFolio(queuedSheet()), QString(), &error));
        QVERIFY(!error.isEmpty());
    }

    // `refused` means `keyProblem()` returns a non-empty message. Dots are accepted in a company
    // name but not in a serial.
    void keyProblemsForTheScreens_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<bool>("refused");
        QTest::newRow("dots in the name are fine") << "Acme S.A."
                                                   << "SN-001"
                                                   << "JP0001" << false;
        QTest::newRow("slash in the name") << "Acme/Norte"
                                           << "SN-001"
                                           << "JP0001" << true;
        QTest::newRow("hash in the name") << "Acme #1"
                                          << "SN-001"
                                          << "JP0001" << true;
        QTest::newRow("empty name") << ""
                                    << "SN-001"
                                    << "JP0001" << true;
        QTest::newRow("empty serial") << "Acme"
                                      << ""
                                      << "JP0001" << true;
        QTest::newRow("dot in the serial") << "Acme"
                                           << "SN.1"
                                           << "JP0001" << true;
        QTest::newRow("bracket in the serial") << "Acme"
                                               << "SN[1]"
                                               << "JP0001" << true;
        QTest::newRow("tab in the serial") << "Acme"
                                           << "SN\t1"
                                           << "JP0001" << true;
        QTest::newRow("empty folio") << "Acme"
                                     << "SN-001"
                                     << "" << true;
    }

    void keyProblemsForTheScreens()
    {
        QFETCH(QString, company);
        QFETCH(QString, serial);
        QFETCH(QString, folio);
        QFETCH(bool, refused);
        ServiceSheetValues v;
        v.Empresa = company;
        v.NumSerie = serial;
        v.FolioDef = folio;
        // Only whether a problem is reported is checked, not the wording of the message.
        QCOMPARE(!v.keyProblem().isEmpty(), refused);
    }
};

NUV_TEST_MAIN(TestServiceRecords)
#include "tst_servicerecords.moc"
