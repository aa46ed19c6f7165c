/*
 * Tests the picker that chooses a label's picture inside a PhoneWindow. It checks the browser's
 * thumbnails, the folder the picker opens in, and that this folder is remembered separately from
 * the photo picker's. HOME points at a test directory, so the Pictures folder is the one the test
 * created. Each test forgets the remembered folders, resets the chooser and makes a new window.
 */
#include "FileBrowserRows.h"
#include "NuvTest.h"

#include "platform/device/QrImageFile.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PhotoPicker.h"

#include <memory>

using namespace nuvtest;
using platform::FileBrowser;

class TestQrLabelPicker : public QObject
{
    Q_OBJECT

    QString home;
    // Created in init and destroyed in cleanup, so no browser left open by one test carries over
    // to the next.
    std::unique_ptr<platform::PhoneWindow> window;

private Q_SLOTS:
    void initTestCase()
    {
        // A home of its own: the pictures folder is the person's.
        home = freshDataDir(QStringLiteral("home"));
        // With XDG_CONFIG_HOME unset, configuration follows the redirected HOME as well.
        qputenv("HOME", home.toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        freshDataDir();
    }

    void init()
    {
        // Remembered folders outlive any one window, so they are forgotten before each test.
        FileBrowser::forgetPictureFolders();
        platform::QrImageFile::resetChooser();
        window = std::make_unique<platform::PhoneWindow>();
        window->show();
    }

    void cleanup() { window.reset(); }

    // The label's picker shows the pictures themselves and opens where a label's picture was last
    // chosen; the photo picker keeps its own folder, and the label picker its own.
    void showsThumbnailsAndOpensWhereALabelWasLastChosen()
    {
        const QString pictures = home + QStringLiteral("/Pictures");
        const QString labels = home + QStringLiteral("/obra/etiquetas");
        const QString photos = home + QStringLiteral("/obra/fotos");
        makePicture(labels + QStringLiteral("/placa.bmp"), Qt::red);
        makePicture(photos + QStringLiteral("/caldera.bmp"), Qt::blue);
        QDir().mkpath(pictures);
        QStringList read;
        // Opens the label chooser, whose callback appends each path it gets, and returns the
        // browser now showing, or null if none.
        const auto chooseLabel = [&] {
            platform::QrImageFile::choose(window.get(), [&read](const QString &path) { read << path; });
            return FileBrowser::visible(window.get());
        };

        FileBrowser *browser = chooseLabel();
        QVERIFY(browser);
        QCOMPARE(browser->title(), QStringLiteral("Elegir imagen de la etiqueta"));
        // No label has been chosen yet, so the browser opens in Pictures.
        QCOMPARE(browser->directory(), pictures);
        QVERIFY(browser->setDirectory(labels));
        QVERIFY(listed(browser));
        // The thumbnail shows the picture's own colour, and it is awaited because thumbnails
        // arrive later.
        QTRY_COMPARE(shownColourOf(browser, QStringLiteral("placa.bmp")), QColor(Qt::red));
        QVERIFY(browser->tapEntry(QStringLiteral("placa.bmp")));
        QCOMPARE(browser->acceptTitle(), QStringLiteral("Abrir"));
        QVERIFY(browser->accept());
        // The callback gets the full path of the chosen file.
        QTRY_COMPARE(read, QStringList { labels + QStringLiteral("/placa.bmp") });

        // The photo picker has chosen nothing yet: it opens in the pictures folder.
        auto *picker = new platform::PhotoPicker(window->contentArea());
        picker->resize(window->contentArea()->size());
        picker->show();
        picker->chooseFiles();
        browser = FileBrowser::visible(window.get());
        QVERIFY(browser);
        QCOMPARE(browser->directory(), pictures);
        QVERIFY(browser->setDirectory(photos));
        QVERIFY(listed(browser));
        QVERIFY(browser->tapEntry(QStringLiteral("caldera.bmp")));
        QVERIFY(browser->accept());
        QTRY_COMPARE(picker->count(), 1);

        browser = chooseLabel();
        QVERIFY(browser);
        // The label picker reopens where the label was chosen, unaffected by the photo picker's
        // later choice.
        QCOMPARE(browser->directory(), labels);
        browser->cancel();
        QTRY_COMPARE(read.size(), 2);
        // Cancelling still calls the callback, with an empty path.
        QCOMPARE(read.last(), QString());
        picker->chooseFiles();
        browser = FileBrowser::visible(window.get());
        QVERIFY(browser);
        // The photo picker keeps its own folder, not the label picker's.
        QCOMPARE(browser->directory(), photos);
        browser->cancel();
        delete picker;
    }
};

NUV_TEST_MAIN(TestQrLabelPicker)
#include "tst_qrlabelpicker.moc"
