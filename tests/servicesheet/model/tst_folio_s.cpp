/*
 * Checks how service-sheet records are written to and read from a property-list array, using a
 * stored fixture queue and, where python3 is present, plistlib as an outside reader. The remaining
 * cases start from sampleRecord's dictionary and damage one key or one type at a time. They show
 * that decoding is strict for each record and all-or-nothing for the array. Empty texts must
 * survive as empty strings, and an empty array must decode to an empty list rather than a failure.
 */
#include "NuvTest.h"
#include "Plistlib.h"

#include "platform/store/PropertyList.h"
#include "servicesheet/model/Folio_S.h"

#include <QFile>

using platform::PropertyList;

namespace {

// The fixture is read from the source tree. A file that cannot be opened gives empty bytes rather
// than an error of its own; the "cut short" row uses the first 100 bytes of it.
QByteArray fixture()
{
    QFile f(QStringLiteral(NUV_TEST_SOURCE_DIR "/servicesheet/model/queue_fixture.plist"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every text field is set and two of the four service flags are true. It must equal the fixture's
// first record field for field, and the strict-decoding rows that succeed compare against it too.
Folio_S sampleRecord()
{
    Folio_S r;
    r.Filename = "NUV_7-3-2019_9-5";
    r.FolioDef_S = "JP0012";
    r.URL_S = "/data/Documents/NUV_7-3-2019_9-5.pdf";
    r.Empresa_S = "Acme S.A.";
    r.Direccion_S = "Av. Juárez 10";
    r.Estado_S = "Jalisco";
    r.Ciudad_S = "Guadalajara";
    r.Telefono_S = "3312345678";
    r.Celular_S = "3398765432";
    r.Correo_S = "compras@acme.mx";
    r.NumSerie_S = "SN-001";
    r.Marca_S = "HP";
    r.Modelo_S = "LaserJet 400";
    r.Equpo_S = "Impresora";
    r.Preventivo_S = true;
    r.Diagnostico_S = true;
    r.Fecha_S = "7:3:2019";
    r.Hora_S = "9:5";
    return r;
}

// The sample record as a plain dictionary, for building damaged variants.
QVariantMap sampleDictionary()
{
    // encoded() yields an ordered dictionary; copying it into a QVariantMap drops the key order,
    // which decoded() does without, as the "all twenty keys" row shows.
    QVariantMap map;
    for (const auto &[key, value] : sampleRecord().encoded().value<PropertyList::OrderedDictionary>())
        map.insert(key, value);
    return map;
}

} // namespace

class TestFolioS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAQueueWrittenByPlistlib()
    {
        QString error;
        const auto records = Folio_S::decodeArray(fixture(), &error);
        QVERIFY2(records, qPrintable(error));
        QCOMPARE(records->size(), 2);
        QCOMPARE(records->at(0), sampleRecord());

        // The second record has an empty address and equipment and only Otro_S set, and keeps
        // accented letters and a "/" in the serial, which the record-key checks refuse but
        // decoding accepts.
        const Folio_S &second = records->at(1);
        QCOMPARE(second.Empresa_S, QStringLiteral("Ñandú y Cía."));
        QCOMPARE(second.NumSerie_S, QStringLiteral("7/B"));
        QVERIFY(second.Direccion_S.isEmpty());
        QVERIFY(second.Equpo_S.isEmpty());
        QVERIFY(second.Otro_S);
        QVERIFY(!second.Preventivo_S && !second.Correctivo_S && !second.Diagnostico_S);
        QCOMPARE(second.Fecha_S, QStringLiteral("25:12:2019"));
        QCOMPARE(second.Hora_S, QStringLiteral("14:30"));
    }

    void plistlibReadsTheKeysInFieldOrder()
    {
        // Skipped without python3, since the check needs an outside reader to show the order in
        // which keys are written.
        if (!nuvtest::hasPlistlib())
            QSKIP("python3 is not installed");
        // A default record with only Otro_S true checks that false flags and empty texts are still
        // written as keys, not left out.
        Folio_S empty;
        empty.Otro_S = true;
        QString error;
        const QByteArray json
            = nuvtest::readWithPlistlib(Folio_S::encodeArray({ sampleRecord(), empty }), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // plistlib's reading comes back as JSON with each dictionary as a list of key-value pairs,
        // so the comparison sees key order as well as values.
        const QByteArray expected
            = R"([{"dict": [["Filename", "NUV_7-3-2019_9-5"], ["FolioDef_S", "JP0012"], )"
              R"(["URL_S", "/data/Documents/NUV_7-3-2019_9-5.pdf"], ["Empresa_S", "Acme S.A."], )"
              R"(["Direccion_S", "Av. Juárez 10"], ["Estado_S", "Jalisco"], ["Ciudad_S", "Guadalajara"], )"
              R"(["Telefono_S", "3312345678"], ["Celular_S", "3398765432"], ["Correo_S", "compras@acme.mx"], )"
              R"(["NumSerie_S", "SN-001"], ["Marca_S", "HP"], ["Modelo_S", "LaserJet 400"], )"
              R"(["Equpo_S", "Impresora"], ["Preventivo_S", true], ["Correctivo_S", false], )"
              R"(["Diagnostico_S", true], ["Otro_S", false], ["Fecha_S", "7:3:2019"], ["Hora_S", "9:5"]]}, )"
              R"({"dict": [["Filename", ""], ["FolioDef_S", ""], ["URL_S", ""], ["Empresa_S", ""], )"
              R"(["Direccion_S", ""], ["Estado_S", ""], ["Ciudad_S", ""], ["Telefono_S", ""], )"
              R"(["Celular_S", ""], ["Correo_S", ""], ["NumSerie_S", ""], ["Marca_S", ""], ["Modelo_S", ""], )"
              R"(["Equpo_S", ""], ["Preventivo_S", false], ["Correctivo_S", false], ["Diagnostico_S", false], )"
              R"(["Otro_S", true], ["Fecha_S", ""], ["Hora_S", ""]]}])";
        QCOMPARE(QString::fromUtf8(json), QString::fromUtf8(expected));
    }

    void roundTripKeepsEveryFieldAndEmptyTexts()
    {
        Folio_S blank;
        const QList<Folio_S> records { sampleRecord(), blank };
        const auto back = Folio_S::decodeArray(Folio_S::encodeArray(records));
        QVERIFY(back);
        QCOMPARE(*back, records);
        // Empty texts are stored as empty strings, not left out.
        const QVariantMap stored
            = PropertyList::decode(Folio_S::encodeArray({ blank })).value.toList().at(0).toMap();
        // Twenty keys, one per coding key, all present even though every text is empty.
        QCOMPARE(stored.size(), 20);
        QCOMPARE(stored.value("Correo_S").metaType().id(), QMetaType::QString);
        QStringList keys = Folio_S::codingKeys();
        keys.sort();
        QCOMPARE(QStringList(stored.keys()), keys);
        QVERIFY(stored.contains("Equpo_S") && stored.contains("Diagnostico_S"));
    }

    void strictDecoding_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<bool>("decodes");
        QVariantMap good = sampleDictionary();
        QTest::newRow("all twenty keys") << good << true;

        QVariantMap extra = good;
        extra.insert("Imagenes", QByteArray("x"));
        QTest::newRow("extra key ignored") << extra << true;

        const auto renamed = [&](const char *from, const char *to) {
            QVariantMap m = good;
            m.insert(to, m.take(from));
            return m;
        };
        // A misspelled or differently cased key counts as the required key missing, so the record
        // is refused even though its value is there under another name.
        QTest::newRow("Equipo_S instead of Equpo_S") << renamed("Equpo_S", "Equipo_S") << false;
        QTest::newRow("Diagnistico_S instead of Diagnostico_S")
            << renamed("Diagnostico_S", "Diagnistico_S") << false;
        QTest::newRow("key in another case") << renamed("Filename", "filename") << false;

        // One row per coding key, each dictionary lacking just that key.
        for (const QString &key : Folio_S::codingKeys()) {
            QVariantMap m = good;
            m.remove(key);
            QTest::newRow(qPrintable("missing " + key)) << m << false;
        }
        // Values are not converted between types: a Boolean must be stored as a Boolean and a text
        // as a string, or the record is refused.
        QVariantMap boolAsInt = good;
        boolAsInt.insert("Preventivo_S", qint64(1));
        QTest::newRow("Boolean stored as integer") << boolAsInt << false;
        QVariantMap boolAsText = good;
        boolAsText.insert("Otro_S", QStringLiteral("true"));
        QTest::newRow("Boolean stored as text") << boolAsText << false;
        QVariantMap textAsNumber = good;
        textAsNumber.insert("NumSerie_S", qint64(1234));
        QTest::newRow("text stored as integer") << textAsNumber << false;
        QVariantMap textAsData = good;
        textAsData.insert("Filename", QByteArray("NUV"));
        QTest::newRow("text stored as data") << textAsData << false;
    }

    void strictDecoding()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(bool, decodes);
        QString error;
        const auto record = Folio_S::decoded(dictionary, &error);
        QCOMPARE(record.has_value(), decodes);
        // The error text is empty exactly when decoding succeeds.
        QCOMPARE(error.isEmpty(), decodes);
        if (record)
            QCOMPARE(*record, sampleRecord());
    }

    // The second record lacks Hora_S, so the whole array is refused; the error names the
    // zero-based index "record 1" and the missing key.
    void oneBadRecordSpoilsTheWholeArray()
    {
        QVariantMap bad = sampleDictionary();
        bad.remove("Hora_S");
        const QByteArray data = PropertyList::encode(QVariantList { sampleDictionary(), bad }).data;
        QString error;
        QVERIFY(!Folio_S::decodeArray(data, &error));
        QVERIFY2(error.contains("record 1") && error.contains("Hora_S"), qPrintable(error));
    }

    // None of these inputs is an array of record dictionaries: bytes that are no property list, a
    // dictionary at the root, an array of strings, and the fixture cut after 100 bytes.
    void arrayShapeRequired_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not a property list") << QByteArray("OfflineDictionary");
        QTest::newRow("dictionary at the root") << PropertyList::encode(sampleDictionary()).data;
        QTest::newRow("array of texts") << PropertyList::encode(QVariantList { QStringLiteral("a") }).data;
        QTest::newRow("cut short") << fixture().left(100);
    }

    void arrayShapeRequired()
    {
        QFETCH(QByteArray, data);
        QString error;
        QVERIFY(!Folio_S::decodeArray(data, &error));
        QVERIFY(!error.isEmpty());
    }

    // An empty array decodes to an empty list, not to a failure, so an empty queue can be told
    // apart from an unreadable one.
    void emptyArrayIsAnEmptyQueue()
    {
        const auto records = Folio_S::decodeArray(Folio_S::encodeArray({}));
        QVERIFY(records);
        QVERIFY(records->isEmpty());
    }
};

NUV_TEST_MAIN(TestFolioS)
#include "tst_folio_s.moc"
