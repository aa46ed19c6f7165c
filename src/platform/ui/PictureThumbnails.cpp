#include "platform/ui/PictureThumbnails.h"

#include "platform/app/Log.h"
#include "platform/ui/PhotoThumbnail.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutexLocker>
#include <QPointer>

#include <cmath>

namespace platform {

namespace {

// About 1,700 thumbnails at 96 pixels: a few screens of any folder, far from a burden.
constexpr qsizetype cacheBytes = 64 * 1024 * 1024;
// The bytes an entry costs beyond its key and its picture: the cache's node, the pixmap object and
// the key's string header, roughly.
constexpr qsizetype entryOverhead = 96;
// Requests beyond these are the oldest, for rows scrolled past long ago.
constexpr std::size_t maxPending = 256;

QString keyOf(const QString &path, qint64 size, qint64 modifiedMs)
{
    return path + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n') + QString::number(modifiedMs);
}

} // namespace

PictureThumbnails &PictureThumbnails::shared()
{
    // Owned by the application, so the decoding threads are waited for before it goes.
    static QPointer<PictureThumbnails> instance;
    if (!instance) {
        instance = new PictureThumbnails;
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

PictureThumbnails::PictureThumbnails()
{
    cache_.setMaxCost(cacheBytes);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        pixelRatio_ = std::max<qreal>(1, gui->devicePixelRatio());
    // Two at a time: the pictures come quickly enough and the rest of the machine keeps its cores.
    pool_.setMaxThreadCount(2);
}

PictureThumbnails::~PictureThumbnails()
{
    dropPending();
    pool_.waitForDone();
}

QPixmap PictureThumbnails::thumbnail(const QString &path, qint64 size, qint64 modifiedMs, bool *failed)
{
    const QString key = keyOf(path, size, modifiedMs);
    if (failed)
        *failed = false;
    if (const QPixmap *found = cache_.object(key)) {
        if (failed)
            *failed = found->isNull();
        return *found;
    }
    if (queued_.contains(key))
        return {};
    queued_.insert(key);
    bool start = false;
    {
        QMutexLocker lock(&mutex_);
        pending_.push_back(Request { path, key });
        while (pending_.size() > maxPending) {
            // Forgotten here, asked for again should its row come back into view.
            queued_.remove(pending_.front().key);
            pending_.pop_front();
        }
        if (draining_ < pool_.maxThreadCount()) {
            ++draining_;
            start = true;
        }
    }
    if (start)
        pool_.start([this] { drain(); });
    return {};
}

void PictureThumbnails::dropPending()
{
    QMutexLocker lock(&mutex_);
    for (const Request &request : pending_)
        queued_.remove(request.key);
    pending_.clear();
}

void PictureThumbnails::drain()
{
    const int pixels = int(std::ceil(side * pixelRatio_));
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&mutex_);
            if (pending_.empty()) {
                --draining_;
                return;
            }
            // Newest first: the rows in view now.
            request = std::move(pending_.back());
            pending_.pop_back();
        }
        QImage image = decode(request.path, pixels);
        QMetaObject::invokeMethod(
            this, [this, request, image = std::move(image)] { deliver(request, image); },
            Qt::QueuedConnection);
    }
}

QImage PictureThumbnails::decode(const QString &path, int pixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Only the middle square is read, and at the thumbnail's size where the format can (a
        // JPEG decodes at an eighth of its size): a camera's photo never comes into memory whole.
        // Turning the picture upright afterwards keeps the middle square in the middle.
        const int square = std::min(full.width(), full.height());
        reader.setClipRect(QRect((full.width() - square) / 2, (full.height() - square) / 2, square, square));
        if (square > pixels)
            reader.setScaledSize(QSize(pixels, pixels));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        qCDebug(lcUi) << "no thumbnail for a file that is not a readable picture:" << reader.errorString();
        return {};
    }
    return PhotoThumbnail::squareCrop(image, pixels);
}

void PictureThumbnails::deliver(const Request &request, const QImage &image)
{
    queued_.remove(request.key);
    auto *pixmap = new QPixmap;
    if (!image.isNull()) {
        *pixmap = QPixmap::fromImage(image);
        pixmap->setDevicePixelRatio(pixelRatio_);
    }
    // What an entry holds besides the picture: its key (the path) and the bookkeeping around it.
    const qsizetype cost
        = image.sizeInBytes() + request.key.size() * qsizetype(sizeof(QChar)) + entryOverhead;
    cache_.insert(request.key, pixmap, cost);
    Q_EMIT ready(request.path);
}

} // namespace platform
