#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// Street-map tiles in the common x/y/zoom scheme, fetched from a URL template ("{z}", "{x}",
// "{y}"), kept in memory and in a disk cache with a size limit, so a map seen once still shows
// while the device is offline. tile() never waits: it answers what is at hand and asks for the
// rest, and tileArrived() tells the map to draw again. A tile that could not be fetched is not
// asked for again before retryMs, so a missing server costs one request per tile, not one per
// frame. While the device is in airplane mode nothing is fetched.
class MapTileSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxZoom = 19;
    static constexpr int maxParallel = 4;
    static constexpr int maxQueued = 64;
    static constexpr int retryMs = 30000;
    static constexpr qint64 maxTileBytes = 1024 * 1024;

    // cacheDir: where the tiles of this template are kept (created on first write); cacheLimit:
    // the bytes they may take there, the least recently used going first.
    MapTileSource(const QString &urlTemplate, const QString &attribution, const QString &cacheDir,
        qint64 cacheLimit, QObject *parent = nullptr);
    ~MapTileSource() override;

    // The cache folder of a template inside the data directory.
    static QString defaultCacheDir(const QString &urlTemplate);

    QString urlTemplate() const { return template_; }
    QString attribution() const { return attribution_; }
    QString cacheDir() const { return cacheDir_; }
    qint64 cacheLimit() const { return cacheLimit_; }

    // The tile at zoom z, column x (wrapped around the world) and row y; null while it is not at
    // hand (fetched in the background) or when y is outside the world.
    QImage tile(int z, int x, int y);
    // Only what is in memory already: for drawing a coarser tile under a missing one.
    QImage cachedTile(int z, int x, int y) const;

    QString tileUrl(int z, int x, int y) const;
    // Tiles asked for and not answered yet.
    int pendingCount() const { return int(inFlight_.size() + queue_.size()); }
    // Bytes the disk cache holds now.
    qint64 diskUsage();

Q_SIGNALS:
    void tileArrived(int z, int x, int y);

private:
    struct Key
    {
        int z, x, y;
    };
    static QString keyOf(int z, int x, int y);
    QString filePath(int z, int x, int y) const;
    void request(int z, int x, int y);
    void pump();
    void finished(QNetworkReply *reply, int z, int x, int y);
    void store(int z, int x, int y, const QByteArray &data);
    void trimDisk(const QString &keep);

    QString template_;
    QString attribution_;
    QString cacheDir_;
    qint64 cacheLimit_;
    qint64 diskUsage_ = -1;
    QCache<QString, QImage> memory_;
    QSet<QString> inFlight_;
    QList<Key> queue_;
    QHash<QString, qint64> failedAt_;
    int running_ = 0;
    QNetworkAccessManager *network_ = nullptr;
};

} // namespace platform
