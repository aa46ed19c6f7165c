/*
 * Exercises FileBrowser, the sheet inside the phone window used both to save a copy from the share
 * sheet and to choose pictures for PhotoPicker. Each case runs in a fresh PhoneWindow under a HOME
 * made for the run, and init empties the Documents, Pictures and obra folders the cases fill.
 * Saving goes from ShareSheet through the save-copy activity to the browser and accept, and each
 * completion result lands in reports; choosing goes through chooseFiles or a browser shown
 * directly. Folders are listed in the background, so cases check listed before reading entryNames.
 */
#include "FileBrowserRows.h"
#include "NuvTest.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/FileBrowserModel.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PictureThumbnails.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/SystemAlert.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <memory>

using namespace nuvtest;
using platform::FileBrowser;
using platform::ShareSheet;

namespace {

// The save-copy activity's title as the share sheet lists it, ellipsis included.
const QString saveTitle = QStringLiteral("Guardar una copia…");

// Creates missing parent folders first; a failed open is recorded as a failure, though only this
// helper returns.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents);
}

// An unreadable or missing file gives an empty array, which compares unequal to any expected
// contents.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every text a person can read on the browser: labels, buttons, the name field
// and the list rows.
QStringList visibleTexts(FileBrowser *browser)
{
    QStringList texts;
    // isVisibleTo(browser) counts what the browser itself would show, whatever the window's state;
    // labels with no text are skipped.
    for (QLabel *label : browser->findChildren<QLabel *>())
        if (label->isVisibleTo(browser) && !label->text().isEmpty())
            texts << label->text();
    for (QAbstractButton *button : browser->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(browser))
            texts << button->text();
    return texts;
}

// Files with these names, a byte each: rows to scroll through.
void makeFiles(const QString &folder, const QString &pattern, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        // arg(i, 5, 10, '0') pads the index to five digits, so 7 with foto%1.jpg gives
        // foto00007.jpg and name order matches creation order.
        QFile f(QDir(folder).filePath(pattern.arg(i, 5, 10, QLatin1Char('0'))));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
}

// The middle of a row's cell, where a person clicks it.
QPoint middleOf(FileBrowser *browser, const QString &name)
{
    QListView *rows = rowsOf(browser);
    // The row comes from the name's place in entryNames; a name not listed gives -1 and so an
    // invalid index.
    return rows->visualRect(rows->model()->index(browser->entryNames().indexOf(name), 0)).center();
}

// Inside the window's own area, in the window's coordinates.
QRect rectInWindow(QWidget *widget)
{
    // Mapping the origin to the top-level window gives the widget's offset there, used to check
    // the panel fits the window.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

class TestFileBrowser : public QObject
{
    Q_OBJECT

    QString home;
    QString documents;
    // Recreated in init and dropped in cleanup, so each case gets a fresh window with nothing left
    // on it.
    std::unique_ptr<platform::PhoneWindow> window;
    // The widget the share sheet is presented from; a child of the content area, so it goes with
    // the window.
    QPushButton *sendButton = nullptr;
    // Each completion result the share sheet reports: true once a copy is saved, false on cancel.
    QList<bool> reports;

    // Writes the sheet into the app's documents folder under a fixed name, which the browser then
    // proposes as the file name.
    QUrl makeSheet(const QByteArray &contents = "%PDF-1.4 folio 7")
    {
        const QString path = platform::Paths::documentsDir() + QStringLiteral("/NUV_7-3-2019_9-5.pdf");
        writeFile(path, contents);
        return QUrl::fromLocalFile(path);
    }

    // Presents the share sheet for one item from sendButton and presses the save-copy activity;
    // returns the browser once it shows in the window, or null.
    FileBrowser *openSaveCopy(const QUrl &item)
    {
        ShareSheet *sheet = ShareSheet::present(
            { item }, {}, sendButton, [this](bool completed) { reports << completed; }, false);
        // Returns null when the sheet or its activity is missing, so the caller's QVERIFY fails
        // instead of this helper crashing.
        if (!sheet || !sheet->pressActivity(saveTitle))
            return nullptr;
        // The sheet leaves the screen first; the browser comes up from the event
        // loop.
        for (int spins = 0; spins < 50 && !FileBrowser::visible(window.get()); ++spins)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return FileBrowser::visible(window.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A home of its own: the documents folder is the person's, not the
        // application's data.
        home = nuvtest::freshDataDir(QStringLiteral("home"));
        // HOME points into the test's data folder, so the Documents and Pictures folders the
        // browser opens are the test's own.
        qputenv("HOME", home.toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        nuvtest::freshDataDir();
        documents = home + QStringLiteral("/Documents");
    }

    void init()
    {
        // Files, the remembered picture folders and anything a previous case left are cleared
        // before each case, so no case sees another's files or last folder.
        QDir(documents).removeRecursively();
        QDir(home + QStringLiteral("/Pictures")).removeRecursively();
        QDir(home + QStringLiteral("/obra")).removeRecursively();
        FileBrowser::forgetPictureFolders();
        window = std::make_unique<platform::PhoneWindow>();
        sendButton = new QPushButton(QStringLiteral("Enviar"), window->contentArea());
        window->show();
        reports.clear();
    }

    void cleanup()
    {
        // Undoes any save-location provider or file operation failures a case set up, then drops
        // the window and whatever it still shows.
        ShareSheet::resetSaveLocationProvider();
        platform::FileOps::resetFailures();
        window.reset();
    }

    // The save of a copy is a sheet of the phone window, in Spanish, at the
    // documents folder.
    void saveCopyOpensInsideTheWindowInSpanish()
    {
        FileBrowser *browser = openSaveCopy(makeSheet());
        QVERIFY(browser);
        QCOMPARE(browser->window(), window.get());
        QVERIFY(!browser->isWindow());
        // The panel lies wholly inside the window: the browser is a sheet within it, not a window
        // of its own.
        QVERIFY(QRect(QPoint(0, 0), window->size()).contains(rectInWindow(browser->panel())));
        // The save starts in the home's Documents folder, not where makeSheet wrote the file.
        QCOMPARE(browser->directory(), QDir(documents).absolutePath());
        QCOMPARE(browser->fileName(), QStringLiteral("NUV_7-3-2019_9-5.pdf"));

        const QStringList texts = visibleTexts(browser);
        for (const QString &expected :
            { QStringLiteral("Guardar una copia"), QStringLiteral("Documents"),
                QStringLiteral("NOMBRE DEL ARCHIVO"), QStringLiteral("Cancelar"), QStringLiteral("Guardar") })
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // None of the stock English file dialog labels may show.
        for (const QString &english : { QStringLiteral("Look in"), QStringLiteral("File name"),
                 QStringLiteral("Save"), QStringLiteral("Cancel") })
            QVERIFY2(!texts.contains(english), qPrintable(english));

        QVERIFY(browser->accept());
        // The report may arrive after accept returns, hence QTRY.
        QTRY_COMPARE(reports, QList<bool> { true });
        QCOMPARE(
            readAll(documents + QStringLiteral("/NUV_7-3-2019_9-5.pdf")), QByteArray("%PDF-1.4 folio 7"));
    }

    void movesThroughFolders()
    {
        writeFile(documents + QStringLiteral("/Clientes/Acme/leeme.txt"), "x");
        writeFile(documents + QStringLiteral("/informe.pdf"), "viejo");
        FileBrowser *browser = openSaveCopy(makeSheet());
        QVERIFY(listed(browser));
        // Folder entries carry a trailing slash, which tapEntry expects too; leeme.txt stays
        // inside its folder.
        QCOMPARE(browser->entryNames(),
            (QStringList { QStringLiteral("Clientes/"), QStringLiteral("informe.pdf") }));
        QVERIFY(browser->tapEntry(QStringLiteral("Clientes/")));
        QVERIFY(listed(browser));
        QVERIFY(browser->tapEntry(QStringLiteral("Acme/")));
        QCOMPARE(browser->directory(), documents + QStringLiteral("/Clientes/Acme"));
        // goUp returns to the parent, Clientes; the typed name then replaces the proposed one.
        browser->goUp();
        QCOMPARE(browser->directory(), documents + QStringLiteral("/Clientes"));
        browser->findChild<QLineEdit *>(QStringLiteral("fileBrowserName"))
            ->setText(QStringLiteral("Acme marzo"));
        QVERIFY(browser->accept());
        QTRY_COMPARE(reports, QList<bool> { true });
        // The extension comes with the copy when the name is typed without one.
        QCOMPARE(
            readAll(documents + QStringLiteral("/Clientes/Acme marzo.pdf")), QByteArray("%PDF-1.4 folio 7"));
    }

    void replacingAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<bool>>("expectedReports");
        QTest::newRow("replace") << QStringLiteral("Reemplazar") << QByteArray("%PDF-1.4 folio 7")
                                 << QList<bool> { true };
        QTest::newRow("keep the old file")
            << QStringLiteral("Cancelar") << QByteArray("viejo") << QList<bool>();
    }
    void replacingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, stored);
        QFETCH(QList<bool>, expectedReports);
        writeFile(documents + QStringLiteral("/informe.pdf"), "viejo");
        FileBrowser *browser = openSaveCopy(makeSheet());
        QVERIFY(listed(browser));
        // Tapping a file puts its name in the name field.
        QVERIFY(browser->tapEntry(QStringLiteral("informe.pdf")));
        QCOMPARE(browser->fileName(), QStringLiteral("informe.pdf"));
        // accept refuses while the replace question is asked; the file is untouched until it is
        // answered.
        QVERIFY(!browser->accept());
        platform::SystemAlert *ask = platform::SystemAlert::visible(window.get());
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("¿Reemplazar el archivo?"));
        QCOMPARE(ask->message(),
            QStringLiteral("Ya existe «informe.pdf» en «Documents». Si lo "
                           "reemplazas, se perderá su contenido."));
        QCOMPARE(
            ask->actionTitles(), (QStringList { QStringLiteral("Cancelar"), QStringLiteral("Reemplazar") }));
        // Reemplazar saves and reports true; Cancelar reports nothing and keeps the old bytes.
        QVERIFY(ask->pressButton(answer));
        // Compared element by element: Qt's own comparison of lists of Booleans hands memcmp a null
        // pointer when a list is empty.
        QTRY_VERIFY(
            std::equal(reports.cbegin(), reports.cend(), expectedReports.cbegin(), expectedReports.cend()));
        QCOMPARE(readAll(documents + QStringLiteral("/informe.pdf")), stored);
        // Kept the old file: the browser stays open for another name.
        QCOMPARE(FileBrowser::visible(window.get()) != nullptr, expectedReports.isEmpty());
        if (auto *still = FileBrowser::visible(window.get())) {
            // Cancelling the browser still open then reports false.
            still->cancel();
            QTRY_COMPARE(reports, QList<bool> { false });
        }
    }

    void badNamesAndFoldersSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QStringLiteral("   ")
                               << QStringLiteral("Escribe un nombre para el archivo.");
        QTest::newRow("slash") << QStringLiteral("a/b.pdf")
                               << QStringLiteral("El nombre no puede llevar «/» ni «\\».");
        QTest::newRow("dots") << QStringLiteral("..")
                              << QStringLiteral("«..» no puede ser el nombre de un archivo.");
        // Clientes gets .pdf added and so collides with the Clientes.pdf folder the case creates.
        QTest::newRow("a folder of that name") << QStringLiteral(
            "Clientes") << QStringLiteral("Ya hay una carpeta llamada «Clientes.pdf». Elige otro nombre.");
        const QString control = QStringLiteral(
            "El nombre no puede llevar saltos de línea, tabulaciones ni otros caracteres de control.");
        QTest::newRow("line break") << QStringLiteral("informe\nmarzo") << control;
        QTest::newRow("tab") << QStringLiteral("informe\tmarzo") << control;
        QTest::newRow("escape") << QStringLiteral("informe\x1b[31m") << control;
        // U+2028 is refused with the same message as the ASCII control characters.
        QTest::newRow("line separator") << QStringLiteral("informe\u2028marzo") << control;
        const QString tooLong = QStringLiteral("El nombre es demasiado largo: acórtalo a 255 caracteres como "
                                               "máximo (las letras con acento cuentan doble).");
        // 252 letters plus .pdf make 256 characters, one over 255.
        QTest::newRow("256 letters with the extension") << QString(252, QLatin1Char('a')) << tooLong;
        // Each á takes two bytes in UTF-8: 126 of them are 252 bytes, plus .pdf 256 bytes, though
        // only 130 characters.
        QTest::newRow("130 letters, 256 bytes") << QString(126, QChar(0xE1)) << tooLong;
    }
    void badNamesAndFoldersSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // A folder, so the row named after it collides; the other rows ignore it.
        QDir().mkpath(documents + QStringLiteral("/Clientes.pdf"));
        FileBrowser *browser = openSaveCopy(makeSheet());
        QVERIFY(browser);
        browser->findChild<QLineEdit *>(QStringLiteral("fileBrowserName"))->setText(name);
        // Every bad name is refused with its message shown in the error label, and the browser
        // stays up.
        QVERIFY(!browser->accept());
        QCOMPARE(browser->errorText(), message);
        QVERIFY(browser->findChild<QLabel *>(QStringLiteral("fileBrowserError"))->isVisible());
        QCOMPARE(FileBrowser::visible(window.get()), browser);
        browser->cancel();
        QTRY_COMPARE(reports, QList<bool> { false });
    }

    // Names the file system takes are saved as typed, with the extension when they have none; a
    // leading dot starts a name, not an extension.
    void namesAtTheLimitsAreSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("leading dot") << QStringLiteral(".informe") << QStringLiteral(".informe.pdf");
        QTest::newRow("two leading dots") << QStringLiteral("..informe") << QStringLiteral("..informe.pdf");
        // .PDF counts as an extension whatever its case, so nothing is added.
        QTest::newRow("its own extension")
            << QStringLiteral(".informe.PDF") << QStringLiteral(".informe.PDF");
        // 251 letters plus .pdf is exactly 255 characters, the longest accepted.
        QTest::newRow("255 letters") << QString(251, QLatin1Char('a'))
                                     << QString(251, QLatin1Char('a')) + ".pdf";
        // 125 two-byte letters plus .pdf come to 254 bytes, under the 255 limit.
        QTest::newRow("125 accented letters, 254 bytes")
            << QString(125, QChar(0xE1)) << QString(125, QChar(0xE1)) + QStringLiteral(".pdf");
    }
    void namesAtTheLimitsAreSaved()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        FileBrowser *browser = openSaveCopy(makeSheet());
        QVERIFY(browser);
        browser->findChild<QLineEdit *>(QStringLiteral("fileBrowserName"))->setText(name);
        // If a name at the limit is refused, its error text becomes the failure message.
        QVERIFY2(browser->accept(), qPrintable(browser->errorText()));
        QTRY_COMPARE(reports, QList<bool> { true });
        QCOMPARE(readAll(QDir(documents).filePath(stored)), QByteArray("%PDF-1.4 folio 7"));
    }

    // A folder is read in the background: the sheet says it is opening it and takes taps at once,
    // and the rows of a folder left before they came never show.
    void aFolderIsReadInTheBackground()
    {
        const QString big = home + QStringLiteral("/Pictures/obra");
        const QString small = home + QStringLiteral("/Pictures/taller");
        // A folder big enough that its rows are not there yet right after setDirectory returns.
        makeFiles(big, QStringLiteral("foto%1.jpg"), 3000);
        makeFiles(small, QStringLiteral("placa%1.jpg"), 2);
        auto *browser = new FileBrowser(FileBrowser::Mode::OpenMany, QStringLiteral("Elegir"));
        // The handler ignores choices; only listing is under test.
        QVERIFY(browser->show(
            window.get(), [](const QStringList &) {}, false));

        QVERIFY(browser->setDirectory(big));
        // Right after setDirectory the list has no entries, and the view shows one placeholder row
        // saying the folder is opening.
        QVERIFY(browser->entryNames().isEmpty());
        QCOMPARE(
            rowsOf(browser)->model()->index(0, 0).data().toString(), QStringLiteral("Abriendo la carpeta…"));
        QTRY_COMPARE(browser->entryNames().size(), 3000);
        // Zero-padded names make the first and last rows foto00000.jpg and foto02999.jpg.
        QCOMPARE(browser->entryNames().constFirst(), QStringLiteral("foto00000.jpg"));
        QCOMPARE(browser->entryNames().constLast(), QStringLiteral("foto02999.jpg"));

        // Into the big folder and on to another before its rows come.
        QVERIFY(browser->setDirectory(big));
        QVERIFY(browser->setDirectory(small));
        QVERIFY(listed(browser));
        // Waits for every background read, then delivers their queued results, so any stale rows
        // would arrive before the checks.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(browser->directory(), small);
        QCOMPARE(browser->entryNames(), (QStringList { "placa00000.jpg", "placa00001.jpg" }));
        browser->cancel();
    }

    // An opened folder shows its top row, whatever the last one was scrolled to: going in and
    // going up, as a list and as the photo grid.
    void anOpenedFolderShowsItsTop_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::newRow("list") << false;
        QTest::newRow("photos") << true;
    }
    void anOpenedFolderShowsItsTop()
    {
        QFETCH(bool, photos);
        const FileBrowser::Mode mode = photos ? FileBrowser::Mode::Photos : FileBrowser::Mode::OpenMany;
        const QString folder = home + QStringLiteral("/Pictures/obra");
        makeFiles(folder, QStringLiteral("foto%1.jpg"), 90);
        // 90 files in the folder and 90 in its subfolder mas, enough for both to scroll.
        makeFiles(folder + QStringLiteral("/mas"), QStringLiteral("placa%1.jpg"), 90);
        auto *browser = new FileBrowser(mode, QStringLiteral("Elegir"));
        QVERIFY(browser->show(
            window.get(), [](const QStringList &) {}, false));
        QVERIFY(browser->setDirectory(folder));
        QVERIFY(listed(browser));
        QScrollBar *scroll = rowsOf(browser)->verticalScrollBar();
        const auto topRow = [&] { return rowsOf(browser)->indexAt(QPoint(4, 4)).data().toString(); };
        // Each step first scrolls to the bottom so the top row differs from the first entry, then
        // changes folder and expects scroll position 0.
        for (const QString &step : { QStringLiteral("in"), QStringLiteral("up") }) {
            QTRY_VERIFY(scroll->maximum() > 0);
            scroll->setValue(scroll->maximum());
            QVERIFY(topRow() != browser->entryNames().constFirst());
            if (step == QLatin1String("in"))
                QVERIFY(browser->tapEntry(QStringLiteral("mas/")));
            else
                browser->goUp();
            QVERIFY(listed(browser));
            // Lets the view lay out the new rows before the scroll bar is read.
            QCoreApplication::processEvents();
            QCOMPARE(scroll->value(), 0);
            QCOMPARE(topRow(), browser->entryNames().constFirst());
        }
        browser->cancel();
    }

    // The photo picker shows the pictures themselves, drawn in the background; a file that is no
    // picture shows a file's icon. A picture drawn once is not drawn again in the run unless the
    // file has changed since.
    void thePhotoPickerShowsThumbnailsKeptForTheRun_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("the same file: kept") << false;
        QTest::newRow("changed since: drawn again") << true;
    }
    void thePhotoPickerShowsThumbnailsKeptForTheRun()
    {
        QFETCH(bool, changed);
        const QString pictures = home + QStringLiteral("/Pictures");
        QDir().mkpath(pictures);
        const QString red
            = pictures + (changed ? QStringLiteral("/caldera-nueva.bmp") : QStringLiteral("/caldera.bmp"));
        makePicture(red, Qt::red);
        makePicture(pictures + QStringLiteral("/tablero.bmp"), Qt::blue);
        // Not a decodable picture; its row is marked through ThumbnailFailedRole once drawing it
        // fails.
        writeFile(pictures + QStringLiteral("/rota.jpg"), "no es una foto");
        FileBrowser::forgetPictureFolders();
        const QString name = QFileInfo(red).fileName();

        auto *picker = new platform::PhotoPicker(window->contentArea());
        picker->resize(window->contentArea()->size());
        picker->show();
        picker->chooseFiles();
        FileBrowser *browser = FileBrowser::visible(window.get());
        QVERIFY(listed(browser));
        QCOMPARE(browser->entryNames(), (QStringList { name, "rota.jpg", "tablero.bmp" }));
        // Polled because thumbnails are drawn in the background.
        QTRY_COMPARE(shownColourOf(browser, name), QColor(Qt::red));
        QTRY_COMPARE(shownColourOf(browser, QStringLiteral("tablero.bmp")), QColor(Qt::blue));
        QListView *rows = rowsOf(browser);
        QTRY_VERIFY(
            rows->model()->index(1, 0).data(platform::FileBrowserModel::ThumbnailFailedRole).toBool());
        // Cancelled so the second chooseFiles opens a fresh browser.
        browser->cancel();

        // Another colour in a file of the same size; unless it is said to have changed, it is the
        // same picture.
        const QDateTime modified = QFileInfo(red).lastModified();
        makePicture(red, Qt::green);
        QFile file(red);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // setFileTime needs an open file; ReadWrite leaves the new green contents as they are.
        QVERIFY(
            file.setFileTime(changed ? modified.addSecs(60) : modified, QFileDevice::FileModificationTime));
        file.close();
        picker->chooseFiles();
        browser = FileBrowser::visible(window.get());
        QVERIFY(listed(browser));
        // Unchanged time: the kept red thumbnail is still shown; a minute later: the picture is
        // drawn again in green.
        QTRY_COMPARE(shownColourOf(browser, name), changed ? QColor(Qt::green) : QColor(Qt::red));
        browser->cancel();
        delete picker;
    }

    // The photo picker opens where pictures were last chosen in this run, while that folder is
    // there; else in the pictures folder, else at home.
    void thePhotoPickerOpensWherePicturesWereLastChosen_data()
    {
        QTest::addColumn<QString>("chosenFrom");
        QTest::addColumn<bool>("removeChosen");
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<QString>("opensAt");
        QTest::newRow("nothing chosen yet") << QString() << false << true << QStringLiteral("/Pictures");
        // Without a Pictures folder opensAt is empty, meaning the home itself.
        QTest::newRow("no pictures folder") << QString() << false << false << QString();
        QTest::newRow("chosen from a folder")
            << QStringLiteral("/obra") << false << true << QStringLiteral("/obra");
        // After choosing from obra, removing that folder sends the picker back to Pictures.
        QTest::newRow("that folder is gone")
            << QStringLiteral("/obra") << true << true << QStringLiteral("/Pictures");
    }
    void thePhotoPickerOpensWherePicturesWereLastChosen()
    {
        QFETCH(QString, chosenFrom);
        QFETCH(bool, removeChosen);
        QFETCH(bool, withPictures);
        QFETCH(QString, opensAt);
        FileBrowser::forgetPictureFolders();
        if (withPictures)
            QDir().mkpath(home + QStringLiteral("/Pictures"));
        auto *picker = new platform::PhotoPicker(window->contentArea());
        picker->resize(window->contentArea()->size());
        picker->show();
        // Choosing a picture from chosenFrom makes that folder the one remembered for the run.
        if (!chosenFrom.isEmpty()) {
            makePicture(home + chosenFrom + QStringLiteral("/equipo.bmp"), Qt::darkGreen);
            picker->chooseFiles();
            FileBrowser *browser = FileBrowser::visible(window.get());
            QVERIFY(browser);
            QVERIFY(browser->setDirectory(home + chosenFrom));
            QVERIFY(listed(browser));
            QVERIFY(browser->tapEntry(QStringLiteral("equipo.bmp")));
            QVERIFY(browser->accept());
            QTRY_COMPARE(picker->count(), 1);
            if (removeChosen)
                QVERIFY(QDir(home + chosenFrom).removeRecursively());
        }
        picker->chooseFiles();
        FileBrowser *browser = FileBrowser::visible(window.get());
        QVERIFY(browser);
        // An empty opensAt compares against the home itself.
        QCOMPARE(browser->directory(), home + opensAt);
        browser->cancel();
        delete picker;
    }

    // A double click on a folder opens it and chooses nothing, whether the folder's rows came
    // before the second click (the first picture then lies under it) or after. A double click on
    // a picture chooses it once.
    void aDoubleClickIsOneTap_data()
    {
        QTest::addColumn<FileBrowser::Mode>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("rowsFirst");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<int>("chosen");
        const auto photos = FileBrowser::Mode::Photos;
        QTest::newRow("photos: folder, its rows before the second click")
            << photos << "obra/" << true << "/Pictures/obra" << 0;
        QTest::newRow("photos: folder, its rows after the second click")
            << photos << "obra/" << false << "/Pictures/obra" << 0;
        QTest::newRow("label picture: folder, its rows before the second click")
            << FileBrowser::Mode::Picture << "obra/" << true << "/Pictures/obra" << 0;
        QTest::newRow("photos: a picture") << photos << "placa.jpg" << false << "/Pictures" << 1;
    }
    void aDoubleClickIsOneTap()
    {
        QFETCH(FileBrowser::Mode, mode);
        QFETCH(QString, target);
        QFETCH(bool, rowsFirst);
        QFETCH(QString, opens);
        QFETCH(int, chosen);
        makePicture(home + QStringLiteral("/Pictures/placa.jpg"), Qt::gray);
        makePicture(home + QStringLiteral("/Pictures/obra/caldera.jpg"), Qt::red);
        makePicture(home + QStringLiteral("/Pictures/obra/tablero.jpg"), Qt::blue);
        auto *browser = new FileBrowser(mode, QStringLiteral("Elegir"));
        QVERIFY(browser->show(
            window.get(), [](const QStringList &) {}, false));
        QVERIFY(listed(browser));
        QWidget *rows = rowsOf(browser)->viewport();
        // Taken before any click, in Pictures; once obra opens, the same point lies on its first
        // row, caldera.jpg.
        const QPoint at = middleOf(browser, target);

        // The first click already opens the folder; with rowsFirst the case waits for its rows so
        // the double click lands on caldera.jpg.
        QTest::mouseClick(rows, Qt::LeftButton, {}, at);
        if (rowsFirst) {
            QTRY_COMPARE(browser->directory(), home + opens);
            QVERIFY(listed(browser));
            QCoreApplication::processEvents();
            QCOMPARE(rowsOf(browser)->indexAt(at).data().toString(), QStringLiteral("caldera.jpg"));
        }
        QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
        QVERIFY(listed(browser));
        QCoreApplication::processEvents();

        // After the double click the folder is still the one the first click opened, and at most
        // the clicked picture is chosen, once.
        QCOMPARE(browser->directory(), home + opens);
        QCOMPARE(browser->chosenFiles().size(), chosen);
        // In Photos mode the accept title shows the count, e.g. Elegir (1) after one picture.
        if (mode == FileBrowser::Mode::Photos)
            QCOMPARE(browser->acceptTitle(),
                chosen ? QStringLiteral("Elegir (%1)").arg(chosen) : QStringLiteral("Elegir"));
        // Accept stays disabled until something is chosen.
        QCOMPARE(
            browser->findChild<QPushButton *>(QStringLiteral("fileBrowserAccept"))->isEnabled(), chosen > 0);
        browser->cancel();
    }

    // Both picture pickers list names as a person counts and spells them: numbers by their value,
    // letter case and accents only between names otherwise alike, ñ after n; folders first.
    void namesSortAsPeopleCount_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("numbers") << QStringList { "foto1.jpg", "foto2.jpg", "foto10.jpg", "foto100.jpg" };
        QTest::newRow("letter case") << QStringList { "foto1.jpg", "FOTO1.jpg", "Foto2.jpg", "foto10.jpg",
            "FOTO11.jpg" };
        QTest::newRow("accents and ñ") << QStringList { "arbol.jpg", "árbol.jpg", "Árbol.jpg", "arce.jpg",
            "nube.jpg", "ñandú.jpg", "oso.jpg" };
        QTest::newRow("leading zeros")
            << QStringList { "foto0001.jpg", "foto2.jpg", "foto07.jpg", "foto7.jpg", "foto10.jpg" };
        QTest::newRow("without digits")
            << QStringList { "acta.jpg", "Bitácora.jpg", "informe.jpg", "Zona.jpg" };
        QTest::newRow("several numbers")
            << QStringList { "obra 2 foto 10.jpg", "obra 10 foto 2.jpg", "obra 10 foto 10.jpg" };
        QTest::newRow("folders first")
            << QStringList { "obra 9/", "obra 10/", "Obra 11/", "foto 9.jpg", "foto 10.jpg" };
    }
    void namesSortAsPeopleCount()
    {
        QFETCH(QStringList, names);
        const QString folder = home + QStringLiteral("/Pictures");
        // Made in an order of their own, neither the expected one nor its reverse.
        QStringList made = names;
        // Rotating by half puts the second half first, e.g. four names go in as 3, 4, 1, 2,
        // neither the expected order nor its reverse.
        std::rotate(made.begin(), made.begin() + made.size() / 2, made.end());
        for (const QString &name : std::as_const(made)) {
            // A trailing slash marks a folder to create; anything else becomes a one-byte file.
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + name));
            else
                writeFile(folder + QLatin1Char('/') + name, "x");
        }
        // Both picture modes open in Pictures and must list the same order.
        for (const FileBrowser::Mode mode : { FileBrowser::Mode::Photos, FileBrowser::Mode::Picture }) {
            auto *browser = new FileBrowser(mode, QStringLiteral("Elegir"));
            QVERIFY(browser->show(
                window.get(), [](const QStringList &) {}, false));
            QCOMPARE(browser->directory(), folder);
            QVERIFY(listed(browser));
            QCOMPARE(browser->entryNames(), names);
            browser->cancel();
        }
    }

    // The photo picker opens the same browser and gets every ticked picture.
    void photoPickerChoosesInsideTheWindow()
    {
        const QString pictures = home + QStringLiteral("/Pictures");
        QDir().mkpath(pictures);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(pictures + QStringLiteral("/equipo.png")));
        // A .JPG extension in capitals still counts as a picture, while notas.txt is left out of
        // the list.
        QVERIFY(image.save(pictures + QStringLiteral("/placa.JPG")));
        writeFile(pictures + QStringLiteral("/notas.txt"), "no es foto");

        auto *picker = new platform::PhotoPicker(window->contentArea());
        picker->resize(window->contentArea()->size());
        picker->show();
        picker->chooseFiles();
        FileBrowser *browser = FileBrowser::visible(window.get());
        QVERIFY(listed(browser));
        QCOMPARE(browser->title(), QStringLiteral("Elegir fotos"));
        QCOMPARE(browser->directory(), pictures);
        QCOMPARE(browser->entryNames(),
            (QStringList { QStringLiteral("equipo.png"), QStringLiteral("placa.JPG") }));
        QVERIFY(browser->tapEntry(QStringLiteral("equipo.png")));
        QVERIFY(browser->tapEntry(QStringLiteral("placa.JPG")));
        // Two ticked pictures put the count in the accept title.
        QCOMPARE(browser->acceptTitle(), QStringLiteral("Elegir (2)"));
        QVERIFY(browser->accept());
        // QTRY because the chosen pictures may reach the picker after accept returns.
        QTRY_COMPARE(picker->images().size(), 2);
    }
};

NUV_TEST_MAIN(TestFileBrowser)
#include "tst_filebrowser.moc"
