/*
 * Drives MapTileSource through a MapView against a local HTTP server that serves solid-colour PNG
 * tiles. Pixel colours in a grabbed view and the server's request log then show what was fetched,
 * drawn and cached. Covers drawing and caching tiles, reusing the disk cache in a new session
 * after the server stops, waiting before a failed tile is asked for again, keeping the cache
 * within its size limit, and fetching nothing in airplane mode. init() gives each test an empty
 * data directory and turns airplane mode off.
 */
#include "NuvTest.h"

#include "LoopbackHttpServer.h"

#include "platform/app/Connectivity.h"
#include "platform/device/MapTileSource.h"
#include "platform/device/MapView.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>

using platform::MapCamera;
using platform::MapTileSource;
using platform::MapView;

namespace {

// Each tile in its own colour, with no green, which no colour of the drawn map lacks: a pixel
// tells which tile (or whether any) was drawn there.
QRgb tileColour(int x, int y)
{
    // For columns and rows 0 to 3, as at zoom 2, red and blue run from 10 to 190, so the colour
    // stays within 0 to 255.
    return qRgb(60 * x + 10, 0, 60 * y + 10);
}

QByteArray tilePng(int x, int y)
{
    // Each tile is 256 pixels square, four of them across the 1024-pixel world at zoom 2.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(tileColour(x, y));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Serves /tiles/z/x/y.png; anything else is missing.
LoopbackHttpServer::Reply serveTile(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral("^/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"));
    const QRegularExpressionMatch m = pattern.match(path);
    if (!m.hasMatch())
        return { 404, "missing", "text/plain" };
    // Captures 2 and 3 are x and y. The zoom is not used in the colour.
    return { 200, tilePng(m.captured(2).toInt(), m.captured(3).toInt()), "image/png" };
}

bool isTilePixel(const QImage &image, const QPoint &at)
{
    // Green is zero only inside a tile.
    return qGreen(image.pixel(at)) == 0;
}

int filesIn(const QString &dir)
{
    int n = 0;
    // Counts cached tiles as files ending in .tile anywhere under the cache directory.
    QDirIterator it(dir, { QStringLiteral("*.tile") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// At zoom 2 the world is 1024 pixels: a 300-pixel view on (0, 0) shows the four middle tiles,
// columns and rows 1 and 2, meeting at its centre.
void lookAtTheMiddle(MapView &view)
{
    view.resize(300, 300);
    view.setCamera(MapCamera { { 0, 0 }, 2 });
}

} // namespace

class TestMapTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        nuvtest::freshDataDir();
        // Airplane mode is one process-wide setting, and one test turns it on, so every test
        // starts with it off.
        platform::Connectivity::instance().setAirplaneMode(false);
    }

    void drawsTheServersTilesInPlaceAndKeepsThemOnDisk()
    {
        LoopbackHttpServer server(serveTile);
        QVERIFY(server.isListening());
        const QString url = server.url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        // A 1 MiB cache limit, well above four small tiles, so nothing is evicted here.
        MapTileSource source(
            url, QStringLiteral("© Mapas de prueba"), MapTileSource::defaultCacheDir(url), 1024 * 1024);
        MapView view;
        lookAtTheMiddle(view);
        view.setTileSource(&source);
        QSignalSpy arrived(&source, &MapTileSource::tileArrived);
        // The first draw only starts the requests. Tiles arrive later, one tileArrived each.
        view.grab();
        QTRY_COMPARE(arrived.size(), 4);
        QStringList asked = server.requests();
        asked.sort();
        // Sorted, because the four requests can finish in any order.
        QCOMPARE(asked,
            QStringList({ "/tiles/2/1/1.png", "/tiles/2/1/2.png", "/tiles/2/2/1.png", "/tiles/2/2/2.png" }));

        const QImage shot = view.grab().toImage();
        // Points 10 pixels either side of the centre (150, 150) land in each of the four tiles
        // meeting there.
        QCOMPARE(shot.pixel(140, 140), tileColour(1, 1));
        QCOMPARE(shot.pixel(160, 140), tileColour(2, 1));
        QCOMPARE(shot.pixel(140, 160), tileColour(1, 2));
        QCOMPARE(shot.pixel(160, 160), tileColour(2, 2));
        // Each fetched tile was also written to disk.
        QCOMPARE(filesIn(source.cacheDir()), 4);
        // Drawing again asks the server nothing more.
        view.grab();
        QCoreApplication::processEvents();
        QCOMPARE(server.requests().size(), 4);
    }

    // Once the server has gone, the tiles seen before still show (from the disk, in a new
    // session of the map), and where none was ever fetched the drawn map shows instead.
    void afterTheServerStopsCachedTilesStayAndTheRestIsDrawn()
    {
        LoopbackHttpServer server(serveTile);
        const QString url = server.url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        const QString cache = MapTileSource::defaultCacheDir(url);
        {
            // Scoping the first session destroys its source and view before the server stops, so
            // only the disk cache carries over.
            MapTileSource source(url, {}, cache, 1024 * 1024);
            MapView view;
            lookAtTheMiddle(view);
            view.setTileSource(&source);
            QSignalSpy arrived(&source, &MapTileSource::tileArrived);
            view.grab();
            QTRY_COMPARE(arrived.size(), 4);
        }
        server.stop();

        MapTileSource source(url, {}, cache, 1024 * 1024);
        MapView view;
        lookAtTheMiddle(view);
        view.setTileSource(&source);
        // The first grab already shows the cached tile, read from disk with no server to ask.
        QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixel(140, 140), tileColour(1, 1));

        // East of the cached ones: tiles 3 and 0 (the world wraps) were never fetched.
        view.setCamera(MapCamera { { 0, 180 }, 2 });
        view.grab();
        // Waits until the fetches for the uncached tiles have ended before sampling.
        QTRY_COMPARE(source.pendingCount(), 0);
        // Repeated draws, with events processed between them, show that the failed tiles never
        // turn up later.
        for (int i = 0; i < 3; ++i) {
            shot = view.grab().toImage();
            QVERIFY(!isTilePixel(shot, { 150, 150 }));
            QCoreApplication::processEvents();
        }
    }

    // A server that answers with an error or something that is not an image is asked once per
    // tile, not at every drawing, until the retry time has passed.
    void aFailedTileIsNotAskedForAgainBeforeTheRetryTime_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("boom");
        QTest::newRow("not an image") << 200 << QByteArray("<html>limite excedido</html>");
    }
    void aFailedTileIsNotAskedForAgainBeforeTheRetryTime()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Every request gets the same reply. A 200 with an HTML body also counts as a failure
        // because it is not an image.
        LoopbackHttpServer server([&](const QString &) {
            return LoopbackHttpServer::Reply { status, body };
        });
        const QString url = server.url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        MapTileSource source(url, {}, MapTileSource::defaultCacheDir(url), 1024 * 1024);
        MapView view;
        lookAtTheMiddle(view);
        view.setTileSource(&source);
        view.grab();
        // One request per visible tile, then a wait until none is still in flight.
        QTRY_COMPARE(server.requests().size(), 4);
        QTRY_COMPARE(source.pendingCount(), 0);
        for (int i = 0; i < 5; ++i) {
            const QImage shot = view.grab().toImage();
            QVERIFY(!isTilePixel(shot, { 150, 150 }));
            QCoreApplication::processEvents();
        }
        QCOMPARE(server.requests().size(), 4);
        // A failed tile is never written to the cache.
        QCOMPARE(filesIn(source.cacheDir()), 0);

        // Advancing the project clock past retryMs makes all four tiles eligible again, so four
        // more requests bring the total to 8.
        platform::Clock::advance(MapTileSource::retryMs + 1);
        view.grab();
        QTRY_COMPARE(server.requests().size(), 8);
    }

    void theDiskCacheKeepsToItsLimit()
    {
        LoopbackHttpServer server(serveTile);
        const QString url = server.url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        const qint64 tileBytes = tilePng(1, 1).size();
        // A limit of two and a half times one tile's size: the cache can hold two tiles but not
        // three.
        MapTileSource source(url, {}, MapTileSource::defaultCacheDir(url), tileBytes * 5 / 2);
        MapView view;
        // At zoom 2 a 600-pixel view covers at least three tiles each way, far more than the cache
        // may keep.
        view.resize(600, 600);
        view.setCamera(MapCamera { { 0, 0 }, 2 });
        view.setTileSource(&source);
        QSignalSpy arrived(&source, &MapTileSource::tileArrived);
        view.grab();
        QTRY_VERIFY(arrived.size() >= 9);
        // Eviction keeps usage within the limit, yet at least one tile stays on disk.
        QVERIFY(source.diskUsage() <= source.cacheLimit());
        QVERIFY(filesIn(source.cacheDir()) <= 2);
        QVERIFY(filesIn(source.cacheDir()) >= 1);
    }

    void nothingIsFetchedInAirplaneMode()
    {
        LoopbackHttpServer server(serveTile);
        const QString url = server.url(QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        MapTileSource source(url, {}, MapTileSource::defaultCacheDir(url), 1024 * 1024);
        // With airplane mode on, the first draw shows no tile and sends the server no request.
        platform::Connectivity::instance().setAirplaneMode(true);
        MapView view;
        lookAtTheMiddle(view);
        view.setTileSource(&source);
        const QImage shot = view.grab().toImage();
        QVERIFY(!isTilePixel(shot, { 150, 150 }));
        QCoreApplication::processEvents();
        QCOMPARE(server.requests().size(), 0);

        // Turning airplane mode off lets the next draw fetch all four tiles.
        platform::Connectivity::instance().setAirplaneMode(false);
        QSignalSpy arrived(&source, &MapTileSource::tileArrived);
        view.grab();
        QTRY_COMPARE(arrived.size(), 4);
    }
};

NUV_TEST_MAIN(TestMapTiles)
#include "tst_maptiles.moc"
