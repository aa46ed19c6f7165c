#include "NuvTest.h"

#include "platform/ui/PictureThumbnails.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

using platform::PictureThumbnails;

namespace {

// What the memory answers for a file now: a thumbnail, "no picture", or nothing yet.
enum class Known { Thumbnail, Unreadable, Nothing };

Known knownOf(const QString &path)
{
    const QFileInfo info(path);
    bool failed = false;
    const QPixmap thumb = PictureThumbnails::shared().thumbnail(
        path, info.size(), info.lastModified().toMSecsSinceEpoch(), &failed);
    return !thumb.isNull() ? Known::Thumbnail : failed ? Known::Unreadable : Known::Nothing;
}

// Asks for the file's thumbnail and waits until the answer is known.
bool waitKnown(const QString &path)
{
    if (knownOf(path) != Known::Nothing)
        return true;
    return QTest::qWaitFor([&path] { return knownOf(path) != Known::Nothing; });
}

} // namespace

class TestPictureThumbnails : public QObject
{
    Q_OBJECT

    QString folder;
    qsizetype budget = 0;

private Q_SLOTS:
    void init()
    {
        folder = nuvtest::freshDataDir(QStringLiteral("pictures"));
        budget = PictureThumbnails::shared().memoryBudget();
    }

    void cleanup()
    {
        PictureThumbnails::shared().dropPending();
        PictureThumbnails::shared().setMemoryBudget(budget);
    }

    // Files that are no pictures are remembered within the same budget as the thumbnails: a folder
    // of many broken files does not make the memory grow without end. The ones not asked for
    // longest go first and are looked at again when asked for; the newest are still known.
    void unreadablePicturesAreRememberedWithinTheBudget_data()
    {
        QTest::addColumn<bool>("withPictures");
        // Room for a few dozen unreadable files, or for three thumbnails: far less than the files.
        QTest::addColumn<qsizetype>("room");
        QTest::newRow("unreadable files alone") << false << qsizetype(8 * 1024);
        QTest::newRow("among pictures") << true << qsizetype(128 * 1024);
    }
    void unreadablePicturesAreRememberedWithinTheBudget()
    {
        QFETCH(bool, withPictures);
        QFETCH(qsizetype, room);
        constexpr int files = 120;
        QStringList paths;
        for (int i = 0; i < files; ++i) {
            const QString path = QStringLiteral("%1/rota%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(withPictures && i % 2 ? QByteArray() : QByteArray("no es una foto"));
            f.close();
            if (withPictures && i % 2) {
                QImage picture(40, 30, QImage::Format_RGB32);
                picture.fill(Qt::darkCyan);
                QVERIFY(picture.save(path, "PNG"));
            }
            paths << path;
        }
        PictureThumbnails::shared().setMemoryBudget(room);

        for (const QString &path : std::as_const(paths)) {
            QVERIFY(waitKnown(path));
            QVERIFY(PictureThumbnails::shared().memoryUsed() <= room);
        }
        QCOMPARE(knownOf(paths.constLast()), withPictures ? Known::Thumbnail : Known::Unreadable);
        QCOMPARE(knownOf(paths.at(files - 2)), Known::Unreadable);
        // The first was forgotten: asking again looks at the file again, and finds it unreadable.
        QCOMPARE(knownOf(paths.constFirst()), Known::Nothing);
        QVERIFY(waitKnown(paths.constFirst()));
        QCOMPARE(knownOf(paths.constFirst()), Known::Unreadable);
        QVERIFY(PictureThumbnails::shared().memoryUsed() <= room);
    }
};

NUV_TEST_MAIN(TestPictureThumbnails)
#include "tst_picturethumbnails.moc"
