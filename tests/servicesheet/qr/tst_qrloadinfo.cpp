/*
 * Tests the screen that fills the in-progress sheet from an equipment QR label. A label, read from
 * a camera frame or a chosen picture, is looked up under /QRDatabase for a company and a serial
 * number. The company's record under /Servicio then fills the client fields and, if the serial is
 * listed there, the equipment fields. The screen closes as soon as a label is read, so tests wait
 * on QrPrefill::inFlight for the lookups to end. init resets the test camera, the sound counter
 * and the picture chooser before each test.
 */
#include "NuvTest.h"

#include "QrLabelImage.h"
#include "ScreenStage.h"

#include "common/QrCameraPane.h"
#include "documents/model/QrCodeKey.h"
#include "platform/device/QrCaptureSession.h"
#include "platform/device/QrImageFile.h"
#include "platform/device/SystemSound.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/qr/QRLoadInfoViewController.h"
#include "servicesheet/qr/QrPrefill.h"

#include <QLabel>
#include <QPushButton>

using namespace nuvtest;
using platform::QrCaptureSession;

namespace {

// A label that is a web address with a query and a fragment; its database entry is stored under
// the key qrCodeKey gives for it, not under the raw text.
const QString webLabel = QStringLiteral("https://etiquetas.example/eq/77?a=1#x");

// One company with one equipment, labelled twice: a plain label and a web address.
void putRegistry()
{
    // The company is stored as 'Acme S:A:' while the links name it 'Acme S.A.', and the sheet
    // receives 'Acme S.A.'. The lookup therefore turns the dots of the name into colons for the
    // path.
    QVERIFY(putValue(QStringLiteral("/Servicio/Acme S:A:"),
        QVariantMap { { "Informacion",
                          QVariantMap { { "Direccion", "Av. Vallarta 1000" }, { "Estado", "Jalisco" },
                              { "Ciudad", "Guadalajara" }, { "Telefono", "3312345678" }, { "Celular", "" },
                              { "Correo", "compras@acme.example" } } },
            { "Equipos",
                QVariantMap { { "SN-77",
                    QVariantMap { { "Marca", "Mindray" }, { "Modelo", "BC-30" }, { "Equipo", "Analizador" },
                        { "QR", "EQ-77" } } } } } }));
    const QVariantMap link { { "Empresa", "Acme S.A." }, { "SerialNum", "SN-77" } };
    QVERIFY(putValue(QStringLiteral("/QRDatabase/EQ-77"), link));
    QVERIFY(putValue(QStringLiteral("/QRDatabase/") + qrCodeKey(webLabel), link));
    // EQ-GONE links to serial SN-00, which the company does not list, so only the client can be
    // filled from it.
    QVERIFY(putValue(QStringLiteral("/QRDatabase/EQ-GONE"),
        QVariantMap { { "Empresa", "Acme S.A." }, { "SerialNum", "SN-00" } }));
}

struct Scan
{
    // The stage hosts the service form screen. The QR screen is registered by name and presented
    // over it without animation, and the constructor waits until it is shown.
    ScreenStage stage { QStringLiteral("ScrollServiceViewController") };
    QRLoadInfoViewController *screen = nullptr;

    Scan()
    {
        stage.board.registerScreen(QStringLiteral("QRLoadInfo"), [] { return new QRLoadInfoViewController; });
        stage.host->present(stage.board.instantiateViewController(QStringLiteral("QRLoadInfo")), false);
        screen = stage.waitFor<QRLoadInfoViewController>();
    }
};

} // namespace

class TestQrLoadInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh device with a working camera, a zero sound count and a reset
        // picture chooser.
        freshScreenDevice();
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Present);
        platform::SystemSound::resetCount();
        platform::QrImageFile::resetChooser();
    }

    // A read closes the screen at once; a known label fills the client and the equipment, one
    // whose equipment is gone fills the client only, an unknown one fills nothing.
    void scanningALabelFillsTheSheet_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("equipment");
        QTest::newRow("known label") << "EQ-77" << true << true;
        QTest::newRow("web-address label") << webLabel << true << true;
        QTest::newRow("equipment gone") << "EQ-GONE" << true << false;
        QTest::newRow("unknown label") << "EQ-99" << false << false;
    }
    void scanningALabelFillsTheSheet()
    {
        QFETCH(QString, label);
        QFETCH(bool, client);
        QFETCH(bool, equipment);
        putRegistry();
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        // A fault and a typed serial are set beforehand. The fault must survive every row, and the
        // serial changes only when the equipment is found.
        defaults.setValue(InProgressSheet::Falla, QStringLiteral("No enciende"));
        defaults.setValue(InProgressSheet::NumSerie, QStringLiteral("typed"));
        Scan scan;
        QVERIFY(scan.screen);
        // After one frame the screen is already gone and one vibration has played; the lookups go
        // on after the screen has closed.
        scan.screen->cameraPane()->session()->feedFrame(labelImage(label));
        QVERIFY(scan.stage.backAtHost());
        QCOMPARE(platform::SystemSound::playCount(), 1);
        QCOMPARE(platform::SystemSound::lastPlayed(), platform::SystemSound::vibrate);
        QTRY_COMPARE(QrPrefill::inFlight(), 0);
        // QrScanData is written only when the label found a client or equipment.
        QCOMPARE(defaults.contains(InProgressSheet::QrScanData), client || equipment);
        QCOMPARE(storedText(InProgressSheet::Empresa), client ? QStringLiteral("Acme S.A.") : QString());
        QCOMPARE(storedText(InProgressSheet::Ciudad), client ? QStringLiteral("Guadalajara") : QString());
        QCOMPARE(
            storedText(InProgressSheet::Correo), client ? QStringLiteral("compras@acme.example") : QString());
        QCOMPARE(storedText(InProgressSheet::NumSerie),
            equipment ? QStringLiteral("SN-77") : QStringLiteral("typed"));
        QCOMPARE(storedText(InProgressSheet::Modelo), equipment ? QStringLiteral("BC-30") : QString());
        QCOMPARE(storedText(InProgressSheet::Equipo), equipment ? QStringLiteral("Analizador") : QString());
        QCOMPARE(storedText(InProgressSheet::Falla), QStringLiteral("No enciende"));
    }

    // The lookups are read once: a change of the company afterwards never writes into the sheet.
    void aLaterChangeNeverRewritesTheSheet()
    {
        putRegistry();
        Scan scan;
        scan.screen->cameraPane()->session()->feedFrame(labelImage(QStringLiteral("EQ-77")));
        QVERIFY(scan.stage.backAtHost());
        // Once the brand is filled, the technician's edit is made and then the company's record is
        // changed. A second observer confirms the change arrived before the sheet is checked.
        QTRY_COMPARE(storedText(InProgressSheet::Marca), QStringLiteral("Mindray"));
        platform::UserDefaults::standard().setValue(InProgressSheet::Marca, QStringLiteral("editada"));
        // Another observer of the same place hears the change; the sheet does not.
        QString seen;
        platform::cloud::Database::database()
            .reference()
            .child(QStringLiteral("/Servicio/Acme S:A:/Equipos/SN-77/Marca"))
            .observe(scan.stage.host, [&](const platform::cloud::DataSnapshot &s) { seen = s.toString(); });
        QVERIFY(putValue(QStringLiteral("/Servicio/Acme S:A:/Equipos/SN-77/Marca"), QStringLiteral("Otra")));
        QTRY_COMPARE(seen, QStringLiteral("Otra"));
        // Events are processed once more, so a listener left behind by the screen would have run
        // before the brand is compared.
        QCoreApplication::processEvents();
        QCOMPARE(storedText(InProgressSheet::Marca), QStringLiteral("editada"));
    }

    // Left while a lookup waits, the screen drops it and reads again when it shows again.
    void theScreenReadsAgainAfterAReturn()
    {
        putRegistry();
        Scan scan;
        QrCameraPane *pane = scan.screen->cameraPane();
        // Offline, the lookup for the unknown label waits, and the pane shows a status text.
        platform::Connectivity::instance().setAirplaneMode(true);
        pane->session()->feedFrame(labelImage(QStringLiteral("EQ-NUNCA")));
        QTRY_VERIFY(!pane->statusText().isEmpty());
        // Covering the screen with another controller makes it disappear while the lookup is
        // pending. On return the status is cleared, the camera runs again and no lookup is left.
        auto *over = new platform::ViewController;
        scan.screen->present(over, false);
        QTRY_COMPARE(scan.screen->appearanceState(), platform::ViewController::AppearanceState::Disappeared);
        over->dismiss(false);
        platform::Connectivity::instance().setAirplaneMode(false);
        QCOMPARE(scan.stage.waitFor<QRLoadInfoViewController>(), scan.screen);
        QCOMPARE(pane->statusText(), QString());
        QVERIFY(pane->session()->isRunning());
        QCOMPARE(QrPrefill::inFlight(), 0);

        // A read made after the return still fills the sheet.
        pane->session()->feedFrame(labelImage(QStringLiteral("EQ-77")));
        QVERIFY(scan.stage.backAtHost());
        QTRY_COMPARE(storedText(InProgressSheet::NumSerie), QStringLiteral("SN-77"));
    }

    // A read without text changes nothing and the camera goes on.
    void anEmptyReadIsIgnored()
    {
        Scan scan;
        QrCameraPane *pane = scan.screen->cameraPane();
        // A QR code with empty text is delivered straight to the pane's delegate method, without a
        // camera frame.
        platform::MachineReadableCode empty { platform::MachineReadableCode::typeQR, QString() };
        pane->didOutputMetadataObjects(pane->session(), { empty });
        QVERIFY(pane->session()->isRunning());
        QCOMPARE(platform::SystemSound::playCount(), 0);
        QCOMPARE(scan.stage.waitFor<QRLoadInfoViewController>(), scan.screen);
    }

    // Without a camera the screen says so and reads a photographed label from a file.
    void withoutACameraALabelIsReadFromAPicture()
    {
        // With no camera, a message says so, and the image button reads the label from the file
        // the chooser returns.
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Absent);
        putRegistry();
        const QString file = QDir(platform::Paths::dataDir()).filePath(QStringLiteral("etiqueta.png"));
        QVERIFY(labelImage(QStringLiteral("EQ-77")).save(file));
        platform::QrImageFile::setChooser([file](QWidget *) { return file; });
        Scan scan;
        auto *message = scan.screen->findChild<QLabel *>(QStringLiteral("noCameraLabel"));
        QVERIFY(message && message->isVisible());
        QVERIFY(message->text().contains(QStringLiteral("no tiene cámara")));
        QTest::mouseClick(scan.screen->cameraPane()->imageButton(), Qt::LeftButton);
        QVERIFY(scan.stage.backAtHost());
        QTRY_COMPARE(storedText(InProgressSheet::NumSerie), QStringLiteral("SN-77"));
    }

    void aPictureWithoutALabelIsSaidSo()
    {
        // A blank white picture holds no code: an alert titled 'Sin código QR' is shown and the
        // screen stays open.
        const QString file = QDir(platform::Paths::dataDir()).filePath(QStringLiteral("blanco.png"));
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(file));
        platform::QrImageFile::setChooser([file](QWidget *) { return file; });
        Scan scan;
        QTest::mouseClick(scan.screen->cameraPane()->imageButton(), Qt::LeftButton);
        QTRY_VERIFY(alertSummary().startsWith(QStringLiteral("Sin código QR|")));
        QCOMPARE(scan.stage.waitFor<QRLoadInfoViewController>(), scan.screen);
    }

    void aCameraThatCannotBeUsedGivesThePlatformAlert()
    {
        // A camera that refuses use brings up a system alert with the English title and message
        // below and a single OK action.
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Refusing);
        Scan scan;
        QTRY_VERIFY(platform::SystemAlert::visible());
        platform::SystemAlert *alert = platform::SystemAlert::visible();
        QCOMPARE(alert->title(), QStringLiteral("Scanning not supported"));
        QCOMPARE(alert->message(),
            QStringLiteral("Your device does not support scanning a code from an item. Please use a device "
                           "with a camera."));
        QCOMPARE(alert->actionTitles(), QStringList { QStringLiteral("OK") });
        QVERIFY(alert->pressButton(QStringLiteral("OK")));
    }
};

NUV_TEST_MAIN(TestQrLoadInfo)
#include "tst_qrloadinfo.moc"
