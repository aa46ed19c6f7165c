/*
 * Tests the network reverse geocoder against a loopback HTTP server whose replies each test
 * scripts. A request carries the coordinate in its query, and the JSON reply becomes one
 * GeocodedAddress with its parts and display lines. When the service cannot answer, the offline
 * table answers instead, or its not-found error comes back. Completions arrive later through the
 * event loop, in the order replies arrive, and only while the asker's context object still exists.
 * Airplane mode lives in a shared singleton, so each test starts with it switched off.
 */
#include "NuvTest.h"

#include "LoopbackHttpServer.h"

#include "platform/app/Connectivity.h"
#include "platform/device/NetworkGeocoder.h"
#include "platform/device/OfflineGeocoder.h"

#include <QUrlQuery>

using platform::Coordinate;
using platform::GeocodedAddress;
using platform::Geocoder;

namespace {

// A canned reply with every address part. The expected lines below are built from these parts:
// road before house number, and city joined to state.
const QByteArray answer = R"({
  "display_name": "123, Calle 5 de Mayo, Centro, Guadalajara, Jalisco, México",
  "address": {"house_number": "123", "road": "Calle 5 de Mayo", "neighbourhood": "Centro",
              "city": "Guadalajara", "state": "Jalisco", "country": "México", "postcode": "44100"}
})";

// A place the built-in table knows, so fallback rows expect it to answer with this city.
const Coordinate guadalajara { 20.6767, -103.3475 };
// Open sea, far from every place in the table, so the fallback can only answer with its not-found
// error.
const Coordinate pacific { 10.0, -120.0 };

// Holds one completion. done stays false until the callback runs, which tells "not yet" apart from
// "answered with nothing".
struct Outcome
{
    bool done = false;
    QList<GeocodedAddress> results;
    QString error;
};

// The completion captures outcome by reference, so outcome must outlive any delivery. Tying the
// request to context lets a test drop the delivery by deleting that object.
void ask(Geocoder &geocoder, const Coordinate &at, QObject *context, Outcome &outcome)
{
    geocoder.reverseGeocode(
        at, context, [&outcome](const QList<GeocodedAddress> &results, const QString &error) {
            // Assigns the whole struct, so a second call on the same outcome would replace the
            // first one's results.
            outcome = { true, results, error };
        });
}

} // namespace

class TestNetworkGeocoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { platform::Connectivity::instance().setAirplaneMode(false); }

    void readsTheServicesAddressParts()
    {
        LoopbackHttpServer server([](const QString &) {
            return LoopbackHttpServer::Reply { 200, answer, "application/json" };
        });
        std::unique_ptr<Geocoder> geocoder
            = Geocoder::create(server.url(QStringLiteral("/reverse?format=json&lat={lat}&lon={lon}")));
        Outcome outcome;
        QObject context;
        ask(*geocoder, { 20.6736, -103.344 }, &context, outcome);
        // The completion never runs inside reverseGeocode itself, which is why the next check has
        // to wait on the event loop.
        QVERIFY(!outcome.done);
        QTRY_VERIFY(outcome.done);

        QCOMPARE(server.requests().size(), 1);
        const QUrlQuery query(QUrl(server.requests().first()).query());
        // Coordinates are written with seven decimals: 20.6736 goes out as "20.6736000" and
        // -103.344 as "-103.3440000".
        QCOMPARE(query.queryItemValue(QStringLiteral("lat")), QStringLiteral("20.6736000"));
        QCOMPARE(query.queryItemValue(QStringLiteral("lon")), QStringLiteral("-103.3440000"));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.results.size(), 1);
        const GeocodedAddress &a = outcome.results.first();
        QCOMPARE(a.thoroughfare, QStringLiteral("Calle 5 de Mayo"));
        QCOMPARE(a.subThoroughfare, QStringLiteral("123"));
        QCOMPARE(a.subLocality, QStringLiteral("Centro"));
        QCOMPARE(a.locality, QStringLiteral("Guadalajara"));
        QCOMPARE(a.administrativeArea, QStringLiteral("Jalisco"));
        QCOMPARE(a.country, QStringLiteral("México"));
        // Road and house number share a line, the neighbourhood gets its own, city and state are
        // joined by a comma, and the country comes last.
        QCOMPARE(a.lines, QStringList({ "Calle 5 de Mayo 123", "Centro", "Guadalajara, Jalisco", "México" }));
    }

    // Whatever keeps the service from answering, the built-in table answers where it knows the
    // place, and an error comes back where it does not.
    void fallsBackToTheTableWhenTheServiceCannotAnswer_data()
    {
        // failure selects how the service fails. An empty locality means the table is expected to
        // report not found.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<Coordinate>("at");
        QTest::addColumn<QString>("locality");
        QTest::newRow("server error, known city") << "500" << guadalajara << "Guadalajara";
        QTest::newRow("not JSON, known city") << "html" << guadalajara << "Guadalajara";
        QTest::newRow("no address parts, known city") << "empty" << guadalajara << "Guadalajara";
        QTest::newRow("server gone, known city") << "stopped" << guadalajara << "Guadalajara";
        QTest::newRow("airplane mode, known city") << "airplane" << guadalajara << "Guadalajara";
        QTest::newRow("server error, open sea") << "500" << pacific << "";
    }
    void fallsBackToTheTableWhenTheServiceCannotAnswer()
    {
        QFETCH(QString, failure);
        QFETCH(Coordinate, at);
        QFETCH(QString, locality);
        // Captures failure by reference. Every failure other than html and empty gets a 500,
        // including the stopped and airplane rows, where no reply should ever be used.
        LoopbackHttpServer server([&](const QString &) {
            if (failure == QLatin1String("html"))
                return LoopbackHttpServer::Reply { 200, "<html>no</html>", "text/html" };
            if (failure == QLatin1String("empty"))
                return LoopbackHttpServer::Reply { 200, R"({"error":"Unable to geocode"})",
                    "application/json" };
            return LoopbackHttpServer::Reply { 500, "boom", "text/plain" };
        });
        // Stopped before the geocoder is even created, so its request finds nothing listening.
        if (failure == QLatin1String("stopped"))
            server.stop();
        if (failure == QLatin1String("airplane"))
            platform::Connectivity::instance().setAirplaneMode(true);
        std::unique_ptr<Geocoder> geocoder
            = Geocoder::create(server.url(QStringLiteral("/r?lat={lat}&lon={lon}")));
        Outcome outcome;
        QObject context;
        ask(*geocoder, at, &context, outcome);
        QTRY_VERIFY(outcome.done);
        // In airplane mode nothing may reach the server, and the answer comes from the table
        // alone.
        if (failure == QLatin1String("airplane"))
            QCOMPARE(server.requests().size(), 0);
        if (locality.isEmpty()) {
            // This is the offline geocoder's own error, which shows that the table answered even
            // though the failure came from the service.
            QCOMPARE(outcome.error, platform::OfflineGeocoder::notFoundError());
            QVERIFY(outcome.results.isEmpty());
        } else {
            QCOMPARE(outcome.error, QString());
            QCOMPARE(outcome.results.size(), 1);
            QCOMPARE(outcome.results.first().locality, locality);
        }
    }

    // Answers come in the order the service gives them; an answer for an asker that has gone
    // reaches nobody.
    void lateAnswers()
    {
        LoopbackHttpServer server([](const QString &) {
            LoopbackHttpServer::Reply reply { 200, answer, "application/json" };
            // hold keeps each reply back until the test releases it, so the test controls the
            // order in which answers arrive.
            reply.hold = true;
            return reply;
        });
        std::unique_ptr<Geocoder> geocoder
            = Geocoder::create(server.url(QStringLiteral("/r?lat={lat}&lon={lon}")));
        Outcome first, second, orphan;
        QObject context;
        auto gone = std::make_unique<QObject>();
        ask(*geocoder, guadalajara, &context, first);
        ask(*geocoder, { 20.7, -103.4 }, &context, second);
        ask(*geocoder, { 20.8, -103.5 }, gone.get(), orphan);
        // Waits until all three requests are held, so gone is deleted while its request is still
        // in flight.
        QTRY_COMPARE(server.heldCount(), 3);
        gone.reset();
        // After this release the second asker completes while the first still waits, so
        // completions follow reply order, not the order of asking.
        server.release({ 1 });
        QTRY_VERIFY(second.done);
        QVERIFY(!first.done);
        // With no argument, every reply still held is let go.
        server.release();
        QTRY_VERIFY(first.done);
        // The result carries the coordinate that was asked, which shows the first asker got its
        // own answer and not the second's.
        QCOMPARE(first.results.first().coordinate.latitude, guadalajara.latitude);
        // One more pass of the event loop, so a completion queued for orphan would have run by now
        // if it had been kept.
        QCoreApplication::processEvents();
        QVERIFY(!orphan.done);
    }
};

NUV_TEST_MAIN(TestNetworkGeocoder)
#include "tst_networkgeocoder.moc"
