/*
 * Supplies map tiles from three layers, tried in order: a size-limited QCache of decoded images,
 * files under the cache folder, and HTTP downloads. tile() and cachedTile() answer at once. A miss
 * in tile() goes to request(), which queues the tile; pump() keeps at most maxParallel downloads
 * running, and each finished() reply frees a slot and pumps again. A fetched tile goes into
 * memory, is written to disk by store(), and is announced with tileArrived(). The "z/x/y" string
 * from keyOf() serves as the memory key, the in-flight and failure key, and the relative file
 * path.
 */
#include "platform/device/MapTileSource.h"

#include "platform/app/Clock.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>

namespace platform {

namespace {

// Decoded tiles kept in memory, in KiB: a phone screen shows about twenty of 256 KiB each.
constexpr int memoryLimitKiB = 48 * 1024;

// Brings a column into 0..2^z-1 so panning past the antimeridian reuses the same tiles. For
// example, at z=2, n=4: x=-1 gives ((-1%4)+4)%4 = 3, and x=5 gives (1+4)%4 = 1. The double modulo
// is needed because % keeps the sign of a negative x.
int wrapColumn(int x, int z)
{
    const int n = 1 << z;
    return ((x % n) + n) % n;
}

} // namespace

// A negative cacheLimit becomes 0, which makes store() skip disk writes entirely. The QCache
// budget is in KiB, so the costs passed to insert() below are KiB too.
MapTileSource::MapTileSource(const QString &urlTemplate, const QString &attribution, const QString &cacheDir,
    qint64 cacheLimit, QObject *parent)
    : QObject(parent)
    , template_(urlTemplate)
    , attribution_(attribution)
    , cacheDir_(cacheDir)
    , cacheLimit_(std::max<qint64>(cacheLimit, 0))
    , memory_(memoryLimitKiB)
    , network_(new QNetworkAccessManager(this))
{
    // Follows redirects, but never from HTTPS down to HTTP.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

MapTileSource::~MapTileSource() = default;

QString MapTileSource::defaultCacheDir(const QString &urlTemplate)
{
    // One folder per template: tiles of another source must never stand in for these.
    const QByteArray hash
        = QCryptographicHash::hash(urlTemplate.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    // The first 12 hex characters of the SHA-1 of the template name the folder.
    return QDir(Paths::dataDir()).filePath(QStringLiteral("map-tiles/") + QString::fromLatin1(hash));
}

QString MapTileSource::keyOf(int z, int x, int y)
{
    // For example, z=3, x=5, y=2 gives "3/5/2". filePath() turns that into cacheDir/3/5/2.tile,
    // one folder per zoom and column.
    return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
}

QString MapTileSource::filePath(int z, int x, int y) const
{
    return QDir(cacheDir_).filePath(keyOf(z, x, y) + QStringLiteral(".tile"));
}

QString MapTileSource::tileUrl(int z, int x, int y) const
{
    // Each placeholder is replaced wherever it appears. A template without one of them simply
    // leaves that value out.
    QString url = template_;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}

QImage MapTileSource::cachedTile(int z, int x, int y) const
{
    // Rows outside 0..2^z-1 and zooms outside 0..maxZoom have no tile. Unlike tile(), a miss here
    // never triggers a download.
    if (z < 0 || z > maxZoom || y < 0 || y >= (1 << z))
        return {};
    const QImage *image = memory_.object(keyOf(z, wrapColumn(x, z), y));
    return image ? *image : QImage();
}

QImage MapTileSource::tile(int z, int x, int y)
{
    // An empty template means there is no source, so nothing is looked up or fetched.
    if (template_.isEmpty() || z < 0 || z > maxZoom || y < 0 || y >= (1 << z))
        return {};
    x = wrapColumn(x, z);
    const QString key = keyOf(z, x, y);
    if (const QImage *image = memory_.object(key))
        return *image;
    const QString path = filePath(z, x, y);
    if (QFileInfo::exists(path)) {
        QImage image(path);
        if (!image.isNull()) {
            // Touched on use, so the size limit drops the tiles not seen for longest.
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
            // The cost is the decoded size in KiB, rounded up. A 256×256 32-bit tile is 262144
            // bytes, giving a cost of 257, so the 48 MiB budget holds about 190 such tiles.
            memory_.insert(key, new QImage(image), int(image.sizeInBytes() / 1024) + 1);
            return image;
        }
        // A file that exists but does not decode is deleted and fetched again, rather than failing
        // on every frame.
        QFile::remove(path);
    }
    request(z, x, y);
    return {};
}

void MapTileSource::request(int z, int x, int y)
{
    const QString key = keyOf(z, x, y);
    // Skips tiles already downloading and does nothing while offline. A tile that failed less than
    // retryMs ago (30 s) is also skipped.
    if (inFlight_.contains(key) || !Connectivity::instance().isOnline())
        return;
    const auto failed = failedAt_.constFind(key);
    if (failed != failedAt_.constEnd() && Clock::msecsSinceEpoch() - failed.value() < retryMs)
        return;
    // A tile already waiting keeps its place in the queue instead of moving to the front.
    for (const Key &k : std::as_const(queue_))
        if (k.z == z && k.x == x && k.y == y)
            return;
    // Newest first: the tiles on screen now matter more than those panned past.
    queue_.prepend({ z, x, y });
    // Beyond maxQueued (64) entries, the oldest request is dropped. It is asked for again if
    // tile() is called for it later.
    if (queue_.size() > maxQueued)
        queue_.removeLast();
    pump();
}

void MapTileSource::pump()
{
    while (running_ < maxParallel && !queue_.isEmpty()) {
        const Key k = queue_.takeFirst();
        const QString key = keyOf(k.z, k.x, k.y);
        inFlight_.insert(key);
        ++running_;
        QNetworkRequest request { QUrl(tileUrl(k.z, k.x, k.y)) };
        // Tile services ask every client to name itself.
        request.setHeader(QNetworkRequest::UserAgentHeader,
            QStringLiteral("NuvApp/%1 (service sheets)").arg(QCoreApplication::applicationVersion()));
        // Stalls longer than 15 s end the reply with an error, which finished() records as a
        // failure.
        request.setTransferTimeout(15000);
        QNetworkReply *reply = network_->get(request);
        // Aborting a reply larger than maxTileBytes (1 MiB) still emits finished, with an error,
        // so the slot is freed and the tile counts as failed.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > maxTileBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, k] { finished(reply, k.z, k.x, k.y); });
    }
}

void MapTileSource::finished(QNetworkReply *reply, int z, int x, int y)
{
    // deleteLater lets the reply be read below before it goes.
    reply->deleteLater();
    const QString key = keyOf(z, x, y);
    inFlight_.remove(key);
    --running_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    QImage image;
    // Anything but HTTP 200 with a body that decodes counts as a failure and starts the retryMs
    // wait.
    if (status == 200 && !data.isEmpty())
        image.loadFromData(data);
    if (image.isNull()) {
        qCDebug(lcDevice) << "map tile" << key << "not fetched:" << status << reply->errorString();
        failedAt_.insert(key, Clock::msecsSinceEpoch());
    } else {
        failedAt_.remove(key);
        memory_.insert(key, new QImage(image), int(image.sizeInBytes() / 1024) + 1);
        // The raw downloaded bytes are stored, not the decoded image, so tile() can load the file
        // as it came.
        store(z, x, y, data);
        Q_EMIT tileArrived(z, x, y);
    }
    // Refills the freed slot from the queue, on success and failure alike.
    pump();
}

qint64 MapTileSource::diskUsage()
{
    // -1 marks "not yet measured". The first call scans every .tile file, and later calls return
    // the running total kept by store() and trimDisk().
    if (diskUsage_ < 0) {
        diskUsage_ = 0;
        QDirIterator it(cacheDir_, { QStringLiteral("*.tile") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            diskUsage_ += it.fileInfo().size();
        }
    }
    return diskUsage_;
}

void MapTileSource::store(int z, int x, int y, const QByteArray &data)
{
    // Disk caching is off when the limit is 0. A single tile larger than the whole limit is not
    // stored.
    if (cacheLimit_ <= 0 || data.size() > cacheLimit_)
        return;
    const QString path = filePath(z, x, y);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The size of any file being replaced (0 when the tile is new), so an overwrite counts only
    // the difference.
    const qint64 before = QFileInfo(path).size();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcDevice) << "map tile cache: cannot write" << path;
        return;
    }
    diskUsage_ = diskUsage() - before + data.size();
    if (diskUsage_ > cacheLimit_)
        trimDisk(path);
}

// Evicts the least recently used tiles, judged by modification time, which tile() refreshes on
// each disk read. keep is the file just written, and it is never removed.
void MapTileSource::trimDisk(const QString &keep)
{
    struct Entry
    {
        QString path;
        QDateTime used;
        qint64 size;
    };
    QList<Entry> entries;
    QDirIterator it(cacheDir_, { QStringLiteral("*.tile") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append({ it.filePath(), it.fileInfo().lastModified(), it.fileInfo().size() });
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.used < b.used; });
    qint64 total = 0;
    for (const Entry &e : std::as_const(entries))
        total += e.size;
    // Down to nine tenths, so the next few tiles do not each start another sweep.
    const qint64 target = cacheLimit_ / 10 * 9;
    for (const Entry &e : std::as_const(entries)) {
        if (total <= target)
            break;
        // A file that cannot be removed stays counted, and the sweep moves on to the next one.
        if (e.path != keep && QFile::remove(e.path))
            total -= e.size;
    }
    diskUsage_ = total;
}

} // namespace platform
