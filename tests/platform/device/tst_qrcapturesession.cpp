/*
 * Tests QrCaptureSession, whose frames come in through feedFrame. The session decodes them only
 * while it is running, then delivers codes on the GUI thread both to its delegate and through
 * metadataOutput. The tests go in this order: set the delegate, add camera input, start, then feed
 * frames. Stopping drops frames that are still being decoded or waiting. Other tests cover reading
 * a code from an image file, camera availability through a static test-camera switch, the
 * preview's aspect fill and the system sound counter.
 */
#include "NuvTest.h"

#include "platform/device/QrCaptureSession.h"
#include "platform/device/QrImageFile.h"
#include "platform/device/QrMetadataDelegate.h"
#include "platform/device/QrPreviewView.h"
#include "platform/device/SystemSound.h"

#include "QrLabelImage.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QThread>

using nuvtest::labelImage;
using platform::MachineReadableCode;
using platform::QrCaptureSession;

namespace {

// Plain grey with nothing to decode.
QImage blankFrame()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(90, 110, 120));
    return image;
}

// Records what reaches the delegate and on which thread.
struct Reader : platform::QrMetadataDelegate
{
    // One entry per delivery, each holding the codes delivered together.
    QList<QList<MachineReadableCode>> reads;
    // ORed on each delivery, so a single delivery off the GUI thread leaves it set.
    bool offGuiThread = false;
    // Stops the session from inside the delegate callback, which the session has to cope with.
    bool stopOnRead = false;
    void didOutputMetadataObjects(QrCaptureSession *session, const QList<MachineReadableCode> &codes) override
    {
        offGuiThread |= QThread::currentThread() != qApp->thread();
        reads << codes;
        if (stopOnRead)
            session->stop();
    }
};

} // namespace

class TestQrCaptureSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The test camera is static and shared by all sessions, and cameraAvailability changes it,
        // so each test puts it back to Present. The sound counter is zeroed too, so
        // systemSoundIsCounted starts from zero.
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Present);
        platform::SystemSound::resetCount();
    }

    void readsTheLabelOnTheGuiThread_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("serial label") << QStringLiteral("Acme S.A./SN 1");
        QTest::newRow("accented company") << QStringLiteral("Compañía Ñandú/SN-7");
    }
    void readsTheLabelOnTheGuiThread()
    {
        QFETCH(QString, text);
        QrCaptureSession session;
        Reader reader;
        session.setMetadataDelegate(&reader);
        // The signal fires alongside the delegate, once per read.
        QSignalSpy signal(&session, &QrCaptureSession::metadataOutput);
        QCOMPARE(session.addCameraInput(), QrCaptureSession::InputResult::Added);
        session.start();
        session.feedFrame(labelImage(text));
        QVERIFY(reader.reads.isEmpty()); // never inside the call that fed the frame
        QTRY_COMPARE(reader.reads.size(), 1);
        QVERIFY(!reader.offGuiThread);
        QCOMPARE(reader.reads.first().size(), 1);
        const MachineReadableCode code = reader.reads.first().first();
        QCOMPARE(code.type, MachineReadableCode::typeQR);
        // stringValue is optional, so the expected text is wrapped before comparing.
        QCOMPARE(code.stringValue, std::optional<QString>(text));
        QCOMPARE(signal.count(), 1);
    }

    void framesWithoutAQrCodeGiveNothing_data()
    {
        QTest::addColumn<QImage>("frame");
        QTest::newRow("empty wall") << blankFrame();
        // A barcode that is not a QR code must be filtered out, not delivered.
        QTest::newRow("bar code of another kind")
            << labelImage(QStringLiteral("SN1"), ZXing::BarcodeFormat::Code128);
    }
    void framesWithoutAQrCodeGiveNothing()
    {
        QFETCH(QImage, frame);
        QrCaptureSession session;
        Reader reader;
        session.setMetadataDelegate(&reader);
        session.addCameraInput();
        session.start();
        session.feedFrame(frame);
        // A label fed right after is still read: the empty frame was decoded and gave nothing.
        session.feedFrame(labelImage(QStringLiteral("Acme S.A./SN 1")));
        QTRY_COMPARE(reader.reads.size(), 1);
        // Waits until the decoder is idle, then runs one more event pass to flush queued
        // deliveries. The count must still be one afterwards.
        QTRY_VERIFY(!session.isDecoding());
        QCoreApplication::processEvents();
        QCOMPARE(reader.reads.size(), 1);
        QCOMPARE(reader.reads.first().first().stringValue,
            std::optional<QString>(QStringLiteral("Acme S.A./SN 1")));
    }

    void nothingIsDeliveredOnceStopped()
    {
        QrCaptureSession session;
        Reader reader;
        session.setMetadataDelegate(&reader);
        session.addCameraInput();
        // The session is not running yet.
        session.feedFrame(labelImage(QStringLiteral("antes")));
        QVERIFY(!session.isDecoding()); // not running: not even decoded
        session.start();
        session.feedFrame(labelImage(QStringLiteral("en curso")));
        session.feedFrame(labelImage(QStringLiteral("pendiente")));
        // Stopping while one frame may be decoding and another is waiting; neither may be
        // delivered.
        session.stop();
        QTRY_VERIFY(!session.isDecoding());
        QCoreApplication::processEvents();
        QVERIFY(reader.reads.isEmpty());
    }

    void aDelegateThatStopsGetsOneRead()
    {
        QrCaptureSession session;
        Reader reader;
        reader.stopOnRead = true;
        session.setMetadataDelegate(&reader);
        session.addCameraInput();
        session.start();
        // Three labels in a row, but the delegate stops the session on the first read, so the rest
        // must never arrive.
        for (int i = 0; i < 3; ++i)
            session.feedFrame(labelImage(QStringLiteral("Acme S.A./SN %1").arg(i)));
        QTRY_COMPARE(reader.reads.size(), 1);
        QTRY_VERIFY(!session.isDecoding());
        QCoreApplication::processEvents();
        QCOMPARE(reader.reads.size(), 1);
        QVERIFY(!session.isRunning());
    }

    // A photographed label opened from a file: the code in it, upright whatever way the photo
    // was stored; a picture without one gives nothing and no error; a file that is no picture
    // gives an error naming it.
    void readsALabelFromAnImageFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("error");
        // Encodes an image to bytes in the given format in memory, so each row can write them to a
        // file.
        auto encoded = [](const QImage &image, const char *format) {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return data;
        };
        const QImage label = labelImage(QStringLiteral("https://etiquetas.example/eq/77?a=1#x"));
        QTest::newRow("png label") << "label.png" << encoded(label, "PNG")
                                   << "https://etiquetas.example/eq/77?a=1#x" << false;
        QTest::newRow("jpeg photo turned sideways")
            << "photo.jpg" << encoded(label.transformed(QTransform().rotate(90)), "JPG")
            << "https://etiquetas.example/eq/77?a=1#x" << false;
        QTest::newRow("picture without a code") << "blank.png" << encoded(blankFrame(), "PNG") << "" << false;
        // The name ends in .png but the contents are text, so the read fails, and the message must
        // name the file.
        QTest::newRow("not a picture") << "notes.png" << QByteArray("no soy una imagen") << "" << true;
    }
    void readsALabelFromAnImageFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(QString, code);
        QFETCH(bool, error);
        const QString path = QDir(nuvtest::freshDataDir(QStringLiteral("files"))).filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QString message;
        const QList<MachineReadableCode> codes = platform::QrImageFile::read(path, &message);
        // The message is empty exactly when no error is expected, so a picture without a code
        // gives no codes and no message.
        QCOMPARE(message.isEmpty(), !error);
        if (error)
            QVERIFY(message.contains(fileName));
        QCOMPARE(codes.size(), code.isEmpty() ? 0 : 1);
        if (!code.isEmpty())
            QCOMPARE(codes.first().stringValue, std::optional<QString>(code));
    }

    void cameraAvailability_data()
    {
        QTest::addColumn<QrCaptureSession::TestCamera>("camera");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QrCaptureSession::InputResult>("input");
        QTest::newRow("no camera") << QrCaptureSession::TestCamera::Absent << false
                                   << QrCaptureSession::InputResult::NoCamera;
        QTest::newRow("camera") << QrCaptureSession::TestCamera::Present << true
                                << QrCaptureSession::InputResult::Added;
        // A camera that refuses still counts as available, but adding it fails, and only Added
        // gives the session an input.
        QTest::newRow("camera refused")
            << QrCaptureSession::TestCamera::Refusing << true << QrCaptureSession::InputResult::Refused;
    }
    void cameraAvailability()
    {
        QFETCH(QrCaptureSession::TestCamera, camera);
        QFETCH(bool, available);
        QFETCH(QrCaptureSession::InputResult, input);
        QrCaptureSession::setTestCamera(camera);
        QCOMPARE(QrCaptureSession::isCameraAvailable(), available);
        QrCaptureSession session;
        QCOMPARE(session.addCameraInput(), input);
        QCOMPARE(session.hasInput(), input == QrCaptureSession::InputResult::Added);
    }

    void previewShowsTheFrames()
    {
        QrCaptureSession session;
        // The preview is attached to the session when constructed and shows nothing until a frame
        // is fed.
        platform::QrPreviewView preview(&session);
        preview.resize(390, 844);
        preview.show();
        QVERIFY(preview.frame().isNull());
        session.addCameraInput();
        session.start();
        const QImage frame = labelImage(QStringLiteral("Acme S.A./SN 1"));
        session.feedFrame(frame);
        // Checked without waiting: the preview has the frame as soon as feedFrame returns, unlike
        // decoded codes.
        QCOMPARE(preview.frame(), frame);
        // Aspect fill: a tall view over a wide frame is covered edge to edge, with no black bands.
        const QImage shown = preview.grab().toImage();
        // Both left corners, top and bottom, are expected white rather than black.
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(0, shown.height() - 1), QColor(Qt::white));
    }

    void systemSoundIsCounted()
    {
        platform::SystemSound::play(platform::SystemSound::vibrate);
        platform::SystemSound::play(platform::SystemSound::vibrate);
        // Exactly two, because init reset the count.
        QCOMPARE(platform::SystemSound::playCount(), 2);
        QCOMPARE(platform::SystemSound::lastPlayed(), 4095);
    }
};

NUV_TEST_MAIN(TestQrCaptureSession)
#include "tst_qrcapturesession.moc"
