/*
 * Tests how InProgressSheet holds the service-sheet fields and persists them through the shared
 * UserDefaults store. Each test starts from its own data directory and a reset store; restart()
 * flushes and reloads the store, so values read afterwards come from what was written rather than
 * from memory. The tests pin the exact key lists, check that absent or wrongly typed values read
 * as empty or false, and check which keys each save path and clear() write, remove or keep. They
 * also fix the rules for when a loaded sheet counts as empty and how unknown keys are rejected.
 */
#include "NuvTest.h"

#include "platform/store/UserDefaults.h"
#include "servicesheet/model/InProgressSheet.h"

#include <QRegularExpression>

using platform::UserDefaults;

class TestInProgressSheet : public QObject
{
    Q_OBJECT

    UserDefaults &store = UserDefaults::standard();

    // Gives every text key the value "<key> valor", then overrides Empresa and blanks Falla so the
    // removal of empty fields is exercised. Only two of the four Booleans are set, leaving
    // Correctivo and Diagnostico false.
    InProgressSheet filledSheet()
    {
        InProgressSheet sheet;
        for (const QString &key : InProgressSheet::textKeys())
            sheet.setText(key, key + QStringLiteral(" valor"));
        sheet.setText(InProgressSheet::Empresa, QStringLiteral("Acme S.A."));
        sheet.setText(InProgressSheet::Falla, QString()); // an empty field
        sheet.setBoolean(InProgressSheet::Preventivo, true);
        sheet.setBoolean(InProgressSheet::Otro, true);
        return sheet;
    }

    // What a restarted application would read.
    void restart()
    {
        // On failure QVERIFY records it and returns only from restart, so the calling test carries
        // on with an unreloaded store.
        QVERIFY(store.synchronize());
        store.reload();
    }

private Q_SLOTS:
    void init()
    {
        // Adding the data tag gives each row of a data-driven test, such as emptiness, its own
        // directory.
        nuvtest::freshDataDir(
            QLatin1String(QTest::currentTestFunction()) + QLatin1String(QTest::currentDataTag()));
        // store refers to the one standard instance shared by all tests, so it is reset here to
        // keep values from leaking between tests.
        store.reset();
    }

    void keysKeptExactly()
    {
        // QCOMPARE on QStringList also checks order, so these 24 keys must come back in exactly
        // this sequence.
        const QStringList sheet { "Empresa", "Direccion", "Estado", "Ciudad", "Telefono", "Celular", "Correo",
            "NumSerie", "Marca", "Modelo", "Equipo", "Accesorios", "Departamento", "Preventivo", "Correctivo",
            "Diagnostico", "Otro", "OtroTexto", "Falla", "FolioG", "DiasG", "Inspeccion", "Actividades",
            "Observaciones" };
        QCOMPARE(InProgressSheet::sheetKeys(), sheet);
        QCOMPARE(InProgressSheet::booleanKeys(),
            (QStringList { "Preventivo", "Correctivo", "Diagnostico", "Otro" }));
        // With 20 text keys and 4 Booleans, the loop confirms that every text key is a sheet key
        // and none is Boolean.
        QCOMPARE(InProgressSheet::textKeys().size(), 20);
        for (const QString &key : InProgressSheet::textKeys())
            QVERIFY(sheet.contains(key) && !InProgressSheet::booleanKeys().contains(key));
        // These keys lie outside the sheet, and their strings must match the stored key names
        // exactly.
        QCOMPARE(InProgressSheet::CurrentService, QStringLiteral("CurrentService"));
        QCOMPARE(InProgressSheet::MapSelect, QStringLiteral("MapSelect"));
        QCOMPARE(InProgressSheet::QrScanData, QStringLiteral("QrScanData"));
        QCOMPARE(InProgressSheet::ClienteName, QStringLiteral("ClienteName"));
        QCOMPARE(InProgressSheet::FirmaCliente, QStringLiteral("FirmaCliente"));
        QCOMPARE(InProgressSheet::Imagenes, QStringLiteral("Imagenes"));
    }

    void absentOrOtherTypeReadsEmptyAndFalse()
    {
        // A bool under a text key, and a string and an int under Boolean keys, must not be coerced
        // on reading.
        store.setValue("Empresa", true);
        store.setValue("Preventivo", QStringLiteral("true"));
        store.setValue("Correctivo", 1);
        const InProgressSheet sheet = InProgressSheet::load();
        QCOMPARE(sheet.text(InProgressSheet::Empresa), QString());
        QCOMPARE(sheet.text(InProgressSheet::Direccion), QString());
        QVERIFY(!sheet.boolean(InProgressSheet::Preventivo));
        QVERIFY(!sheet.boolean(InProgressSheet::Correctivo));
        // The static readers fall back to false and empty for a key that was never stored.
        QVERIFY(!InProgressSheet::readBool(InProgressSheet::CurrentService));
        QCOMPARE(InProgressSheet::readText(InProgressSheet::ClienteName), QString());
        // Since every wrongly typed value reads as empty or false, the sheet counts as empty.
        QVERIFY(sheet.isEmpty());
    }

    void fullSaveWritesTheSheetAndDropsTheClientSignature()
    {
        store.setValue("ClienteName", QStringLiteral("Laura"));
        store.setValue("FirmaCliente", QStringLiteral("iVBORw0KGgo="));
        // A stale value, so the test shows that saving an empty field removes the earlier key.
        store.setValue("Falla", QStringLiteral("from an earlier save"));
        const InProgressSheet sheet = filledSheet();
        sheet.saveAll();
        restart();

        QCOMPARE(store.string("Empresa"), std::optional<QString>(QStringLiteral("Acme S.A.")));
        QCOMPARE(
            store.string("Observaciones"), std::optional<QString>(QStringLiteral("Observaciones valor")));
        QVERIFY(!store.contains("Falla")); // an empty field removes its key
        QCOMPARE(store.boolValue("Preventivo"), std::optional<bool>(true));
        // A false Boolean is written explicitly, unlike an empty text, which is removed.
        QCOMPARE(store.boolValue("Correctivo"), std::optional<bool>(false)); // stored, not absent
        // saveAll also removes the client name and signature, even though neither is a sheet key.
        QVERIFY(!store.contains("ClienteName"));
        QVERIFY(!store.contains("FirmaCliente"));

        // After restart, every field must read back equal to what was saved, including the blank
        // Falla.
        const InProgressSheet back = InProgressSheet::load();
        for (const QString &key : InProgressSheet::textKeys())
            QCOMPARE(back.text(key), sheet.text(key));
        for (const QString &key : InProgressSheet::booleanKeys())
            QCOMPARE(back.boolean(key), sheet.boolean(key));
    }

    void listClosingSaveKeepsTheClientSignature()
    {
        store.setValue("ClienteName", QStringLiteral("Laura"));
        store.setValue("FirmaCliente", QStringLiteral("iVBORw0KGgo="));
        // Unlike saveAll, this save path leaves the client name and signature in place.
        filledSheet().saveOnListClose();
        QCOMPARE(store.string("Empresa"), std::optional<QString>(QStringLiteral("Acme S.A.")));
        QCOMPARE(store.string("ClienteName"), std::optional<QString>(QStringLiteral("Laura")));
        QCOMPARE(store.string("FirmaCliente"), std::optional<QString>(QStringLiteral("iVBORw0KGgo=")));
    }

    void clearingAfterSendingLeavesTheClientKeysAndOtherFlags()
    {
        filledSheet().saveAll();
        InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
        InProgressSheet::writeBool(InProgressSheet::MapSelect, true);
        store.setValue("ClienteName", QStringLiteral("Laura"));
        store.setValue("FirmaCliente", QStringLiteral("iVBORw0KGgo="));
        // clear() removes every sheet key and CurrentService, but leaves MapSelect and the client
        // keys.
        InProgressSheet::clear();
        restart();
        for (const QString &key : InProgressSheet::sheetKeys())
            QVERIFY2(!store.contains(key), qPrintable(key));
        QVERIFY(!store.contains("CurrentService"));
        QVERIFY(store.contains("ClienteName"));
        QVERIFY(store.contains("FirmaCliente"));
        QVERIFY(store.contains("MapSelect"));
        QVERIFY(InProgressSheet::load().isEmpty());
    }

    void emptiness_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("empty");
        // An empty key makes emptiness skip writing, so the store stays blank.
        QTest::newRow("nothing stored") << QString() << QVariant() << true;
        QTest::newRow("only Otro marked") << "Otro" << QVariant(true) << false;
        QTest::newRow("only Diagnostico marked") << "Diagnostico" << QVariant(true) << false;
        // A false Boolean does not make the sheet non-empty.
        QTest::newRow("a Boolean stored false") << "Preventivo" << QVariant(false) << true;
        QTest::newRow("only observations") << "Observaciones" << QVariant(QStringLiteral("x")) << false;
        // A text of one space counts, so emptiness is not decided on trimmed text.
        QTest::newRow("a blank text counts") << "DiasG" << QVariant(QStringLiteral(" ")) << false;
        QTest::newRow("flags are not the sheet") << "CurrentService" << QVariant(true) << true;
        QTest::newRow("client name is not the sheet")
            << "ClienteName" << QVariant(QStringLiteral("L")) << true;
    }

    void emptiness()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, empty);
        if (!key.isEmpty())
            store.setValue(key, value);
        QCOMPARE(InProgressSheet::load().isEmpty(), empty);
    }

    void unknownKeysAreIgnored()
    {
        InProgressSheet sheet;
        // The expected warning must be registered before the call that emits it; if it is never
        // emitted, the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a text key of the sheet.*ClienteName"));
        sheet.setText(InProgressSheet::ClienteName, QStringLiteral("Laura"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a Boolean key of the sheet.*Empresa"));
        sheet.setBoolean(InProgressSheet::Empresa, true);
        QVERIFY(sheet.isEmpty());
        // The rejected ClienteName value never reached the sheet, so saving writes nothing for it.
        sheet.saveAll();
        QVERIFY(!store.contains("ClienteName"));
    }
};

NUV_TEST_MAIN(TestInProgressSheet)
#include "tst_inprogresssheet.moc"
