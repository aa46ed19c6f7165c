/*
 * Tests the photo picker by driving its buttons with a substituted file chooser and camera
 * capture, then checking its images, sources, visible thumbnails, message and button states. Each
 * test builds one PickerScreen, whose chooser returns whatever `answer` holds at the moment of a
 * press, so tests fill or replace `answer` before pressing. Photos are written into the data
 * directory that init() empties before every test, each filled with one colour so its centre pixel
 * shows which file landed where. The cases cover the six-photo cap, unreadable files, downscaling,
 * removal, the done and cancel signals, and a missing or present camera.
 */
#include "NuvTest.h"

#include "platform/app/Paths.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PhotoThumbnail.h"
#include "platform/ui/StyledButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using platform::PhotoPicker;

namespace {

// An image file whose single colour tells it apart from the others.
QString makePhoto(const QString &name, const QColor &colour, const QSize &size = { 40, 30 })
{
    // An opaque format with a uniform fill, so any pixel, including the centre one colourOf reads,
    // comes back as the given colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Files go into the data directory that init() resets, so names can repeat across tests
    // without colliding; QImage::save picks the format from the name's suffix.
    const QString path = platform::Paths::dataDir() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

// Writes raw bytes, so tests can make files that exist but do not decode as images.
QString makeFile(const QString &name, const QByteArray &contents)
{
    const QString path = platform::Paths::dataDir() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
    return path;
}

// The centre pixel, e.g. (20, 15) for a 40x30 photo; with a uniform fill it keeps the colour after
// scaling too.
QColor colourOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The first n of eight distinct colours; QList::mid clamps, so n above eight yields all eight.
QList<QColor> palette(int n)
{
    const QList<QColor> all
        = { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::gray, Qt::black };
    return all.mid(0, n);
}

// A shown picker and the paths its file chooser will answer at the next press.
struct PickerScreen
{
    // Declared before `answer`, so the picker is built first and destroyed last.
    PhotoPicker picker;
    QStringList answer;

    PickerScreen()
    {
        // The chooser is set on the class, not on this picker, so only one PickerScreen should
        // live at a time; it copies `answer` on each press, and an empty list acts like a
        // dismissed dialog.
        PhotoPicker::setFileChooser([this](QWidget *) { return answer; });
        picker.resize(390, 844);
        picker.loadViewIfNeeded();
        picker.show();
    }
    // Resets both class-wide hooks so a chooser or camera set here does not leak into the next
    // test.
    ~PickerScreen()
    {
        PhotoPicker::resetFileChooser();
        PhotoPicker::resetCameraCapture();
    }
    // Null when no child has that name or it is not a T.
    template<class T = QPushButton> T *button(const QString &name) { return picker.findChild<T *>(name); }
    void press(const QString &name)
    {
        // QAbstractButton covers push, tool and styled buttons alike.
        auto *b = button<QAbstractButton>(name);
        // A failed check here returns only from press; the test is still marked failed.
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QList<platform::PhotoThumbnail *> thumbnails()
    {
        QList<platform::PhotoThumbnail *> out;
        // Only visible thumbnails count, since widgets left from an earlier layout may still be
        // children for a while.
        for (auto *t : picker.findChildren<platform::PhotoThumbnail *>()) {
            if (t->isVisibleTo(&picker))
                out << t;
        }
        return out;
    }
    QString shownMessage()
    {
        auto *label = picker.findChild<QLabel *>(QStringLiteral("messageLabel"));
        // Empty when the label is missing or hidden, so callers can test isEmpty() for "no
        // message".
        return label && label->isVisibleTo(&picker) ? label->text() : QString();
    }
};

} // namespace

class TestPhotoPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { nuvtest::freshDataDir(); }

    // Rows sit below, at and above the limit of six.
    void picking_keepsOrderAndMaximum_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("limitMessage");
        QTest::newRow("three") << 3 << 3 << false;
        QTest::newRow("exactly six") << 6 << 6 << false;
        QTest::newRow("eight offered") << 8 << 6 << true;
    }
    void picking_keepsOrderAndMaximum()
    {
        QFETCH(int, offered);
        QFETCH(int, expected);
        QFETCH(bool, limitMessage);
        PickerScreen s;
        // One distinct colour per offered file, so order can be checked image by image.
        const QList<QColor> colours = palette(offered);
        for (int i = 0; i < offered; ++i)
            s.answer << makePhoto(QStringLiteral("foto%1.png").arg(i), colours.at(i));

        s.press(QStringLiteral("filesButton"));

        QCOMPARE(s.picker.count(), expected);
        QCOMPARE(s.thumbnails().size(), expected);
        for (int i = 0; i < expected; ++i)
            QCOMPARE(colourOf(s.picker.images().at(i)), colours.at(i));
        QCOMPARE(s.picker.sources(), s.answer.mid(0, expected));
        QCOMPARE(s.shownMessage().contains(QStringLiteral("hasta 6 fotos")), limitMessage);
        // The files button is disabled exactly when the picker is full: enabled for 3, disabled
        // for 6 and for 8.
        QCOMPARE(s.button(QStringLiteral("filesButton"))->isEnabled(), expected < 6);
        // E.g. "3 de 6 fotos" for the first row.
        QCOMPARE(s.picker.findChild<QLabel *>(QStringLiteral("countLabel"))->text(),
            QStringLiteral("%1 de 6 fotos").arg(expected));
    }

    // Five red photos, then two more with room for only one: green b0 is taken and blue b1
    // refused.
    void picking_acrossPresses_refusesTheSeventh()
    {
        PickerScreen s;
        for (int i = 0; i < 5; ++i)
            s.answer << makePhoto(QStringLiteral("a%1.png").arg(i), Qt::red);
        s.press(QStringLiteral("filesButton"));
        s.answer = { makePhoto(QStringLiteral("b0.png"), Qt::green),
            makePhoto(QStringLiteral("b1.png"), Qt::blue) };
        s.press(QStringLiteral("filesButton"));

        QCOMPARE(s.picker.count(), 6);
        QCOMPARE(colourOf(s.picker.images().last()), QColor(Qt::green));
        QVERIFY(s.shownMessage().contains(QStringLiteral("hasta 6 fotos")));
        // addImage() refuses a seventh image too, returning false and leaving the count at six.
        QVERIFY(!s.picker.addImage(QImage(10, 10, QImage::Format_RGB32)));
        QCOMPARE(s.picker.count(), 6);
    }

    // Four ways a chosen path fails to load; with `exists` false the path is never written.
    void unreadableFile_isSkippedWithItsMessage_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::newRow("text posing as a photo") << QByteArray("no soy una imagen") << true;
        QTest::newRow("truncated png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("missing file") << QByteArray() << false;
    }
    void unreadableFile_isSkippedWithItsMessage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        PickerScreen s;
        // A non-ASCII name checks that the message quotes the file name intact.
        const QString bad = exists ? makeFile(QStringLiteral("dañada.jpg"), contents)
                                   : platform::Paths::dataDir() + QStringLiteral("/dañada.jpg");
        // The bad file sits between two good ones, so skipping it must neither stop loading nor
        // shift the order.
        s.answer = { makePhoto(QStringLiteral("uno.png"), Qt::red), bad,
            makePhoto(QStringLiteral("dos.png"), Qt::blue) };
        QSignalSpy changed(&s.picker, &PhotoPicker::imagesChanged);

        s.press(QStringLiteral("filesButton"));

        QCOMPARE(s.picker.count(), 2);
        QCOMPARE(colourOf(s.picker.images().at(0)), QColor(Qt::red));
        QCOMPARE(colourOf(s.picker.images().at(1)), QColor(Qt::blue));
        QVERIFY2(s.shownMessage().contains(QStringLiteral("«dañada.jpg»")), qPrintable(s.shownMessage()));
        QCOMPARE(s.picker.message(), s.shownMessage());
        // One imagesChanged per press, though two images were added and one file failed.
        QCOMPARE(changed.count(), 1);
    }

    // Both loading and addImage scale so the longer side ends at 1600 with the ratio kept:
    // 3200x1800 halves to 1600x900, and 1000x4000 scales by 0.4 to 400x1600.
    void largePhoto_isScaledDownOnLoad()
    {
        PickerScreen s;
        s.answer = { makePhoto(QStringLiteral("grande.png"), Qt::red, { 3200, 1800 }) };
        s.press(QStringLiteral("filesButton"));
        QCOMPARE(s.picker.count(), 1);
        QCOMPARE(s.picker.images().first().size(), QSize(1600, 900));

        QVERIFY(s.picker.addImage(QImage(1000, 4000, QImage::Format_RGB32)));
        QCOMPARE(s.picker.images().last().size(), QSize(400, 1600));
    }

    void removing_dropsThatPhotoOnly()
    {
        PickerScreen s;
        const QList<QColor> colours = palette(4);
        for (int i = 0; i < 4; ++i)
            s.answer << makePhoto(QStringLiteral("f%1.png").arg(i), colours.at(i));
        s.press(QStringLiteral("filesButton"));

        // Removes the second photo, the green one, through its thumbnail's own button.
        QTest::mouseClick(s.thumbnails().at(1)->removeButton(), Qt::LeftButton);
        QCOMPARE(s.picker.count(), 3);
        QCOMPARE(colourOf(s.picker.images().at(0)), colours.at(0));
        QCOMPARE(colourOf(s.picker.images().at(1)), colours.at(2));
        QCOMPARE(colourOf(s.picker.images().at(2)), colours.at(3));
        // Waits, because the visible thumbnails may not match the new count at once.
        QTRY_COMPARE(s.thumbnails().size(), 3);

        // The grid was rebuilt: a press on what is now the second photo removes the third colour.
        QTest::mouseClick(s.thumbnails().at(1)->removeButton(), Qt::LeftButton);
        QCOMPARE(s.picker.count(), 2);
        QCOMPARE(colourOf(s.picker.images().at(1)), colours.at(3));
        // With two photos left, indexes past the end or negative are refused with false.
        QVERIFY(!s.picker.removeAt(5));
        QVERIFY(!s.picker.removeAt(-1));
    }

    void done_reportsThePhotos_cancelReportsNothing()
    {
        PickerScreen s;
        QSignalSpy chosen(&s.picker, &PhotoPicker::imagesChosen);
        QSignalSpy cancelled(&s.picker, &PhotoPicker::cancelled);
        // With no photos the done button is disabled, and calling finish() directly still emits
        // nothing.
        QVERIFY(!s.button(QStringLiteral("doneButton"))->isEnabled());
        s.picker.finish();
        QCOMPARE(chosen.count(), 0);

        s.answer
            = { makePhoto(QStringLiteral("a.png"), Qt::red), makePhoto(QStringLiteral("b.png"), Qt::blue) };
        s.press(QStringLiteral("filesButton"));
        s.press(QStringLiteral("doneButton"));
        QCOMPARE(chosen.count(), 1);
        // The first argument of the first emission, the chosen images in picker order.
        const auto images = chosen.first().first().value<QList<QImage>>();
        QCOMPARE(images.size(), 2);
        QCOMPARE(colourOf(images.at(1)), QColor(Qt::blue));

        // Cancel emits cancelled only, never a second imagesChosen.
        s.press(QStringLiteral("cancelButton"));
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(chosen.count(), 1);
    }

    void cancelledFileDialog_changesNothing()
    {
        PickerScreen s;
        QSignalSpy changed(&s.picker, &PhotoPicker::imagesChanged);
        // `answer` is empty, as if the dialog were dismissed: nothing is added, no signal, no
        // message.
        s.press(QStringLiteral("filesButton"));
        QCOMPARE(s.picker.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(s.shownMessage().isEmpty());
    }

    void camera_whenAbsentIsDisabledAndSaysSo_whenPresentAddsThePhoto()
    {
        {
            // With the capture hook reset, the camera button is disabled and says so, and
            // takePhoto() adds nothing.
            PickerScreen s;
            auto *camera = s.button<platform::StyledButton>(QStringLiteral("cameraButton"));
            QVERIFY(!camera->isEnabled());
            QCOMPARE(camera->text(), QStringLiteral("Cámara no disponible"));
            s.picker.takePhoto();
            QCOMPARE(s.picker.count(), 0);
        }
        // Set before the second screen is built; it hands back a 20x20 magenta shot synchronously.
        PhotoPicker::setCameraCapture([](QWidget *, std::function<void(const QImage &)> done) {
            QImage shot(20, 20, QImage::Format_RGB32);
            shot.fill(Qt::magenta);
            done(shot);
        });
        PickerScreen s;
        auto *camera = s.button<platform::StyledButton>(QStringLiteral("cameraButton"));
        QCOMPARE(camera->text(), QStringLiteral("Tomar foto"));
        s.press(QStringLiteral("cameraButton"));
        QCOMPARE(s.picker.count(), 1);
        QCOMPARE(colourOf(s.picker.images().first()), QColor(Qt::magenta));
        // A captured photo has no file path, so its source entry is a null QString.
        QCOMPARE(s.picker.sources(), QStringList { QString() });
    }
};

NUV_TEST_MAIN(TestPhotoPicker)
#include "tst_photopicker.moc"
