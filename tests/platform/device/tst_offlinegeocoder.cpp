/*
 * Tests the offline geocoder, which answers from a table of places instead of the network. A point
 * within reach of a known place gets that place's locality, state and country, and the nearest
 * place wins. A point far from every place gets the not-found error. A table file that is missing,
 * malformed or lacks positions leaves the geocoder unloaded, and each request then answers with an
 * error. Completions always arrive after reverseGeocode returns, and are dropped when their
 * context object is deleted.
 */
#include "NuvTest.h"

#include "platform/device/OfflineGeocoder.h"

#include <QTemporaryDir>

using platform::Coordinate;
using platform::GeocodedAddress;
using platform::OfflineGeocoder;

namespace {

// arrived separates "not delivered yet" from "delivered with no results".
struct Answer
{
    bool arrived = false;
    QList<GeocodedAddress> results;
    QString error;
};

// The returned completion writes through a reference, so answer must outlive any delivery.
platform::Geocoder::Completion recordInto(Answer &answer)
{
    return [&answer](const QList<GeocodedAddress> &results, const QString &error) {
        answer.arrived = true;
        answer.results = results;
        answer.error = error;
    };
}

} // namespace

class TestOfflineGeocoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nearestCityWithinReach_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("locality");
        QTest::addColumn<QString>("state");
        QTest::newRow("centre of Guadalajara") << 20.6767 << -103.3475 << "Guadalajara"
                                               << "Jalisco";
        // Sits between Guadalajara and Zapopan, and is expected to go to Zapopan, the nearer one.
        QTest::newRow("closer to Zapopan") << 20.73 << -103.40 << "Zapopan"
                                           << "Jalisco";
        QTest::newRow("outskirts of Mérida") << 21.05 << -89.62 << "Mérida"
                                             << "Yucatán";
        QTest::newRow("Monterrey") << 25.70 << -100.30 << "Monterrey"
                                   << "Nuevo León";
    }
    void nearestCityWithinReach()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, locality);
        QFETCH(QString, state);
        OfflineGeocoder geocoder;
        // If the table failed to load, the message shown with the failure is its load error.
        QVERIFY2(geocoder.isLoaded(), qPrintable(geocoder.loadError()));
        Answer answer;
        geocoder.reverseGeocode({ lat, lon }, this, recordInto(answer));
        QVERIFY(!answer.arrived); // always later
        QTRY_VERIFY(answer.arrived);
        QCOMPARE(answer.error, QString());
        QCOMPARE(answer.results.size(), 1);
        const GeocodedAddress &a = answer.results.first();
        QCOMPARE(a.locality, locality);
        QCOMPARE(a.administrativeArea, state);
        QCOMPARE(a.country, QStringLiteral("México"));
        // The table holds no streets, so there are two lines: locality with state, then country.
        QCOMPARE(a.lines, QStringList({ locality + QStringLiteral(", ") + state, QStringLiteral("México") }));
        QVERIFY(a.thoroughfare.isEmpty());
    }

    void farFromEveryCityIsNotFound_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("Pacific ocean") << 15.0 << -110.0;
        QTest::newRow("São Paulo") << -23.562573 << -46.654952;
        // Out-of-range values are answered with not found, just like any far point.
        QTest::newRow("not a coordinate") << 123.0 << 500.0;
    }
    void farFromEveryCityIsNotFound()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        OfflineGeocoder geocoder;
        Answer answer;
        geocoder.reverseGeocode({ lat, lon }, this, recordInto(answer));
        QVERIFY(!answer.arrived);
        QTRY_VERIFY(answer.arrived);
        QVERIFY(answer.results.isEmpty());
        // The error text is compared exactly.
        QCOMPARE(answer.error, QStringLiteral("Dirección no encontrada"));
    }

    void unusableTableAnswersErrors_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content means no file is written at all, so the path does not exist.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"places\": [");
        // Latitude given as a string and no longitude: rows like this leave the whole table
        // unloaded.
        QTest::newRow("rows without positions")
            << QByteArray(R"({"places": [{"locality": "X", "administrativeArea": "Y", "latitude": "20"}]})");
    }
    void unusableTableAnswersErrors()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("places.json"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Given a path, the geocoder reads that file instead of its built-in table.
        OfflineGeocoder geocoder(path);
        QVERIFY(!geocoder.isLoaded());
        Answer answer;
        geocoder.reverseGeocode({ 20.6767, -103.3475 }, this, recordInto(answer));
        QTRY_VERIFY(answer.arrived);
        QVERIFY(answer.results.isEmpty());
        // Only the presence of an error is checked, because the text differs by cause.
        QVERIFY(!answer.error.isEmpty());
    }

    void completionDroppedWithItsContext()
    {
        OfflineGeocoder geocoder;
        Answer answer;
        auto *screen = new QObject;
        // The context is deleted before the event loop ever runs, so this completion must never be
        // called.
        geocoder.reverseGeocode({ 20.6767, -103.3475 }, screen, recordInto(answer));
        delete screen;
        Answer later;
        // Waiting on a later request lets the event loop run; the dropped completion has still not
        // arrived by then.
        geocoder.reverseGeocode({ 20.6767, -103.3475 }, this, recordInto(later));
        QTRY_VERIFY(later.arrived);
        QVERIFY(!answer.arrived);
    }
};

NUV_TEST_MAIN(TestOfflineGeocoder)
#include "tst_offlinegeocoder.moc"
