/*
 * Tests the rows that `equipmentRows` and `serviceRows` build from a `DataSnapshot` holding a map
 * of records. Each child under a record key becomes one row. A field that is missing or is not
 * text reads as an empty string. A snapshot that is empty or not a map gives no rows. Service rows
 * show the stored "d:m:y" date with slashes and rebuild the sheet name as "NUV_" + date + "_" +
 * time, with dashes in place of colons. `displayTime` pads one-digit minutes.
 */
#include "NuvTest.h"

#include "documents/model/HistoryRows.h"

using platform::cloud::DataSnapshot;

// What the equipment and document pages list from the records, including records written by other
// devices that lack children or hold other kinds of values.
class TestHistoryRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equipmentRowsTakeMissingChildrenAsEmpty()
    {
        // SN2 has no Marca, Equipo or Modelo; SN3 holds a number, a bool and a map there. Both
        // must give empty fields, not converted text.
        const QVariantMap equipos {
            { "SN1",
                QVariantMap { { "Marca", "Frío Max" }, { "Equipo", "Refrigerador" }, { "Modelo", "FM-2" } } },
            { "SN2",
                QVariantMap {
                    { "Servicios", QVariantMap { { "AB0001", QVariantMap { { "Hora", "9:5" } } } } } } },
            { "SN3",
                QVariantMap {
                    { "Marca", 42 }, { "Equipo", true }, { "Modelo", QVariantMap { { "x", "y" } } } } },
        };
        const QList<EquipmentRow> rows = equipmentRows(DataSnapshot("Equipos", equipos));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), (EquipmentRow { "SN1", "Frío Max", "Refrigerador", "FM-2" }));
        QCOMPARE(rows.at(1), (EquipmentRow { "SN2", "", "", "" }));
        QCOMPARE(rows.at(2), (EquipmentRow { "SN3", "", "", "" }));
        // An empty snapshot, or one whose value is text rather than a map, gives no rows.
        QVERIFY(equipmentRows(DataSnapshot()).isEmpty());
        QVERIFY(equipmentRows(DataSnapshot("Equipos", QString("texto"))).isEmpty());
    }

    void serviceRowsRebuildTheSheetName_data()
    {
        QTest::addColumn<QVariant>("service");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("fileName");
        // "5:3:2020" and "9:7" give "5/3/2020" on screen and the name "NUV_5-3-2020_9-7".
        QTest::newRow("as written") << QVariant(QVariantMap { { "Fecha", "5:3:2020" }, { "Hora", "9:7" } })
                                    << "5/3/2020"
                                    << "9:7"
                                    << "NUV_5-3-2020_9-7";
        // Without Fecha and Hora both parts are empty, leaving just "NUV__".
        QTest::newRow("no date nor time") << QVariant(QVariantMap { { "ID", "x" } }) << ""
                                          << ""
                                          << "NUV__";
        // A number for Hora is not taken as text, so the time is empty and the name ends at "_".
        QTest::newRow("a number for the time")
            << QVariant(QVariantMap { { "Fecha", "5:3:2020" }, { "Hora", 907 } }) << "5/3/2020"
            << ""
            << "NUV_5-3-2020_";
        // A service stored as a single value still gives a row with its folio and empty fields.
        QTest::newRow("a leaf, not a map") << QVariant(QString("9:7")) << ""
                                           << ""
                                           << "NUV__";
    }
    void serviceRowsRebuildTheSheetName()
    {
        QFETCH(QVariant, service);
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QString, fileName);
        const QList<ServiceRow> rows
            = serviceRows(DataSnapshot("Servicios", QVariantMap { { "AB0001", service } }));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0), (ServiceRow { "AB0001", fecha, hora, fileName }));
    }

    void servicesKeepTheDatabaseOrder()
    {
        // The initializer lists AB0002 first, yet the rows must come in key order, AB0001 then
        // AB0002.
        const QVariantMap servicios { { "AB0002",
                                          QVariantMap { { "Fecha", "2:1:2020" }, { "Hora", "8:0" } } },
            { "AB0001", QVariantMap { { "Fecha", "1:1:2020" }, { "Hora", "8:0" } } } };
        const QList<ServiceRow> rows = serviceRows(DataSnapshot("Servicios", servicios));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).folio, QString("AB0001"));
        QCOMPARE(rows.at(1).folio, QString("AB0002"));
    }

    void displayTime_data()
    {
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("shown");
        // One-digit minutes get a leading zero: "9:7" becomes "9:07".
        QTest::newRow("one-digit minutes") << "9:7"
                                           << "9:07";
        QTest::newRow("two-digit minutes") << "14:30"
                                           << "14:30";
        QTest::newRow("zero") << "8:0"
                              << "8:00";
        // Without a colon, or with minutes that are not a number, the text is shown unchanged.
        QTest::newRow("no colon") << "907"
                                  << "907";
        QTest::newRow("minutes not a number") << "9:xx"
                                              << "9:xx";
        QTest::newRow("empty") << ""
                               << "";
    }
    void displayTime()
    {
        QFETCH(QString, hora);
        QFETCH(QString, shown);
        QCOMPARE(::displayTime(hora), shown);
    }
};

NUV_TEST_MAIN(TestHistoryRows)
#include "tst_historyrows.moc"
