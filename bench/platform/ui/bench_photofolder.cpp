// How long the window stops answering while the photo picker opens a folder of 50,000 pictures:
// the longest single event the GUI thread handles from the tap on the folder until its rows and
// the first screen of thumbnails show. The folder is read and the pictures drawn on other threads,
// so what is left to the window should not grow with the folder.
//
// The reference, timed in the same run on the same folder, is reading the folder on the GUI
// thread, which is what opening it cost the window when the browser read folders there. The
// target is a ratio, so that it holds on a slower or faster machine alike: the longest the window
// does not answer is at most a tenth of that reading. Figures are wall-clock times, the median of
// three openings: what is measured is how long the window waits, not work that callgrind could
// count on one thread. Run it on an idle machine.
//
//   bench_photofolder [--pictures N]
//
// Exit status: 0 target met, 1 target missed or the folder did not show.

#include "platform/app/Localization.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/FileBrowserModel.h"
#include "platform/ui/FolderListing.h"
#include "platform/ui/PhoneWindow.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QLoggingCategory>

#include <algorithm>

using platform::FileBrowser;

namespace {

constexpr double targetRatio = 0.1;
constexpr int openings = 3;

// Times every event the GUI thread handles, from its outermost delivery.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (depth_++ == 0)
            timer_.start();
        const bool handled = QApplication::notify(receiver, event);
        if (--depth_ == 0)
            longestNs = std::max(longestNs, timer_.nsecsElapsed());
        return handled;
    }

    qint64 longestNs = 0;

private:
    int depth_ = 0;
    QElapsedTimer timer_;
};

bool makePictures(const QString &folder, int count)
{
    QImage picture(48, 36, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG") || !QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QString("foto_%1.jpg").arg(i, 6, 10, QChar('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return false;
    }
    return true;
}

// Whether every row in view has its thumbnail (or is known to have none).
bool firstScreenDrawn(QListView *rows)
{
    const QModelIndex first = rows->indexAt(QPoint(1, 1));
    if (!first.isValid())
        return false;
    for (int row = first.row(); row < rows->model()->rowCount(); ++row) {
        const QModelIndex index = rows->model()->index(row, 0);
        if (!rows->viewport()->rect().intersects(rows->visualRect(index)))
            break;
        if (index.data(Qt::DecorationRole).value<QPixmap>().isNull()
            && !index.data(platform::FileBrowserModel::ThumbnailFailedRole).toBool())
            return false;
    }
    return true;
}

struct Opening
{
    double rowsMs = -1;
    double thumbnailsMs = -1;
    double longestMs = -1;
};

// One opening of `folder` from its parent, as a tap on its cell does it.
Opening openOnce(TimedApplication &app, platform::PhoneWindow &window, const QString &parent, int pictures)
{
    auto *browser = new FileBrowser(FileBrowser::Mode::Photos, QStringLiteral("Elegir fotos"));
    browser->show(
        &window, [](const QStringList &) {}, false);
    browser->setDirectory(parent);
    while (browser->isReadingFolder())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    app.processEvents();
    auto *rows = browser->findChild<QListView *>(QStringLiteral("fileBrowserList"));

    Opening opening;
    app.longestNs = 0;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(
        browser, [browser] { browser->tapEntry(QStringLiteral("fotos/")); }, Qt::QueuedConnection);
    while (clock.elapsed() < 120000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        if (opening.rowsMs < 0 && !browser->isReadingFolder() && browser->entryNames().size() == pictures)
            opening.rowsMs = clock.nsecsElapsed() / 1e6;
        if (opening.rowsMs >= 0 && firstScreenDrawn(rows)) {
            opening.thumbnailsMs = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    opening.longestMs = app.longestNs / 1e6;
    browser->cancel();
    app.processEvents();
    return opening;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Names are ordered in the application's language, as the application orders them.
    platform::Localization::install();
    const int pictures = bench::intOption(app.arguments(), "--pictures", 50000);
    QTextStream out(stdout);

    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/fotos");
    QElapsedTimer making;
    making.start();
    if (!makePictures(folder, pictures)) {
        std::fprintf(stderr, "cannot make the pictures\n");
        return 1;
    }
    out << QString("%1 pictures made in %2 s\n").arg(pictures).arg(making.elapsed() / 1000.0, 0, 'f', 1);

    QElapsedTimer reading;
    reading.start();
    const qsizetype listed = platform::FolderListing::read(folder, FileBrowser::imagePatterns()).size();
    const double readMs = reading.nsecsElapsed() / 1e6;

    platform::PhoneWindow window;
    window.show();
    QList<double> rows, thumbnails, longest;
    for (int i = 0; i < openings; ++i) {
        const Opening opening = openOnce(app, window, root.path(), pictures);
        if (opening.thumbnailsMs < 0) {
            std::fprintf(stderr, "the folder's rows or thumbnails did not show\n");
            return 1;
        }
        rows << opening.rowsMs;
        thumbnails << opening.thumbnailsMs;
        longest << opening.longestMs;
    }

    out << QString("%1 %2\n").arg("opening a folder of pictures (median of 3)", -50).arg("ms", 10);
    out << QString("%1 %2\n")
               .arg("  reading it on the GUI thread, for reference", -50)
               .arg(readMs, 10, 'f', 1);
    out << QString("%1 %2\n").arg("  until its rows show", -50).arg(median(rows), 10, 'f', 1);
    out << QString("%1 %2\n")
               .arg("  until the first screen of thumbnails shows", -50)
               .arg(median(thumbnails), 10, 'f', 1);
    out << QString("%1 %2\n")
               .arg("  longest the window did not answer", -50)
               .arg(median(longest), 10, 'f', 1);
    const double ratio = bench::ratio(median(longest), readMs);
    out << QString("ratio longest / reading on the GUI thread: %1 (target %2)\n")
               .arg(ratio, 0, 'f', 3)
               .arg(targetRatio);
    const bool met = listed == pictures && ratio <= targetRatio;
    return bench::verdict(out, met,
        QString("the window answered within %1 of the time reading the folder takes").arg(targetRatio),
        QString("the window did not answer for %1 ms").arg(median(longest), 0, 'f', 1));
}
