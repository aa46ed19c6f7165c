#pragma once

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <deque>

namespace platform {

// Square thumbnails of picture files for the picture pickers, made in the background and kept for
// the rest of the run (within a memory budget, the thumbnails not asked for longest going first),
// so a folder opened again shows its pictures at once. A file found to be no readable picture is
// kept in the same memory, within the same budget, so that it is not decoded again at every look.
//
// A thumbnail is asked for by the file and what identifies its contents (size and modification
// time): a file changed since is drawn again. Until it is ready the answer is a null pixmap, and
// ready() tells when it is. The newest requests are drawn first, as they are what the person is
// looking at; a folder that is left drops what it still waited for (dropPending).
class PictureThumbnails : public QObject
{
    Q_OBJECT
public:
    // The side of a thumbnail, in device-independent pixels.
    static constexpr int side = 96;

    static PictureThumbnails &shared();
    ~PictureThumbnails() override;

    // The thumbnail when it is ready, else a null pixmap (and the picture is queued). *failed is set
    // when the file could not be read as a picture.
    QPixmap thumbnail(const QString &path, qint64 size, qint64 modifiedMs, bool *failed = nullptr);
    // Forgets the requests not started yet.
    void dropPending();

    // The memory's budget in bytes, and what it holds now (thumbnails and unreadable files alike).
    // A smaller budget forgets at once what no longer fits; tests set one they can fill.
    qsizetype memoryBudget() const { return cache_.maxCost(); }
    void setMemoryBudget(qsizetype bytes) { cache_.setMaxCost(bytes); }
    qsizetype memoryUsed() const { return cache_.totalCost(); }

Q_SIGNALS:
    void ready(const QString &path);

private:
    struct Request
    {
        QString path;
        QString key;
    };

    PictureThumbnails();
    void drain();
    void deliver(const Request &request, const QImage &image);
    static QImage decode(const QString &path, int pixels);

    // A null pixmap stands for a file that is no readable picture.
    QCache<QString, QPixmap> cache_;
    QSet<QString> queued_;
    qreal pixelRatio_ = 1;

    QMutex mutex_;
    std::deque<Request> pending_; // guarded by mutex_
    int draining_ = 0; // guarded by mutex_
    QThreadPool pool_;
};

} // namespace platform
