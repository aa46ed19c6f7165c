#include "ServiceSheetFixture.h"

#include "QrLabelImage.h"

#include "common/QrCameraPane.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/device/QrCaptureSession.h"
#include "servicesheet/qr/QRLoadInfoViewController.h"
#include "servicesheet/qr/QrPrefill.h"

#include <QPushButton>

using namespace sheettest;

namespace {

// One labelled equipment of a company with a "." in its name, written straight into the hosted
// database: this device has read none of it, so offline nothing answers until the connection is
// back.
void putLabelledEquipment()
{
    TreeStore hosted;
    QVERIFY(!hosted.open(Paths::hostedDir()));
    QVERIFY(!hosted.set(QStringLiteral("/Servicio/Acme S:A:"),
        company(QStringLiteral("Av. Vallarta 1000"),
            { { QStringLiteral("SN-77"),
                equipment(
                    QStringLiteral("Mindray"), QStringLiteral("BC-30"), QStringLiteral("Analizador")) } })));
    QVERIFY(!hosted.set(QStringLiteral("/QRDatabase/EQ-77"),
        QVariantMap { { QStringLiteral("Empresa"), QStringLiteral("Acme S.A.") },
            { QStringLiteral("SerialNum"), QStringLiteral("SN-77") } }));
    QVERIFY(!hosted.set(QStringLiteral("/QRDatabase/EQ-ROTA"),
        QVariantMap { { QStringLiteral("Empresa"), QStringLiteral("Acme S.A.") } }));
}

const QString offlineText = QStringLiteral("Sin conexión: la etiqueta se buscará cuando vuelva la conexión.");

// What the label fills in, as the form shows it.
QStringList labelFields(ScrollServiceViewController *form)
{
    return { form->Empresa->text(), form->Direccion->text(), form->Ciudad->text(), form->SerialNum->text(),
        form->Marca->text(), form->Modelo->text(), form->Equipo->text() };
}

const QStringList filledFromLabel { QStringLiteral("Acme S.A."), QStringLiteral("Av. Vallarta 1000"),
    QStringLiteral("Guadalajara"), QStringLiteral("SN-77"), QStringLiteral("Mindray"),
    QStringLiteral("BC-30"), QStringLiteral("Analizador") };
const QStringList typedByHand { QStringLiteral("Beta"), QString(), QString(), QStringLiteral("B-1"),
    QString(), QString(), QString() };

} // namespace

// The QR scan-to-fill as the technician meets it on the form: the values of a label fill the form
// that asked for them, visibly, or nothing is written at all; a lookup never outlives the QR screen,
// so it cannot reach into another sheet later.
class TestQrPrefillAtForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;
    ScrollServiceViewController *form = nullptr;

    // The form with a sheet begun by hand, and its QR screen open over it.
    QRLoadInfoViewController *openQrScreen()
    {
        form = openForm(*app);
        if (!form)
            return nullptr;
        form->Empresa->setText(QStringLiteral("Beta"));
        form->SerialNum->setText(QStringLiteral("B-1"));
        form->Falla->setText(QStringLiteral("No enciende"));
        press(form, "QRScanButton");
        QRLoadInfoViewController *screen = nullptr;
        (void)QTest::qWaitFor([&] {
            screen = qobject_cast<QRLoadInfoViewController *>(form->presentedViewController());
            return screen && screen->appearanceState() == ViewController::AppearanceState::Appeared;
        });
        return screen;
    }

    bool backAtForm()
    {
        return QTest::qWaitFor([&] {
            return !form->presentedViewController()
                && form->appearanceState() == ViewController::AppearanceState::Appeared;
        });
    }

    // Every read this device has asked for is answered: a read made now answers after them.
    static void allReadsAnswered() { QVERIFY(accounttest::get(QStringLiteral("/Version")) != "<no answer>"); }

private Q_SLOTS:
    void init()
    {
        accounttest::freshDevice();
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Present);
        app = std::make_unique<shelltest::App>();
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        putLabelledEquipment();
    }

    void cleanup()
    {
        app.reset();
        Connectivity::instance().setAirplaneMode(false);
    }

    // On time: the screen waits for the answer, then the form shows the label's values beside what
    // was typed, and keeps them at the next save.
    void aLabelFillsTheFormThatAskedForIt()
    {
        QRLoadInfoViewController *screen = openQrScreen();
        QVERIFY(screen);
        screen->cameraPane()->session()->feedFrame(nuvtest::labelImage(QStringLiteral("EQ-77")));
        QVERIFY(backAtForm());
        QCOMPARE(labelFields(form), filledFromLabel);
        QCOMPARE(form->Falla->text(), QStringLiteral("No enciende"));
        QCOMPARE(flag(InProgressSheet::QrScanData), QStringLiteral("<absent>"));
        QCOMPARE(QrPrefill::inFlight(), 0);
        form->EndEditing();
        QCOMPARE(stored(InProgressSheet::Marca), QStringLiteral("Mindray"));
        QCOMPARE(stored(InProgressSheet::Falla), QStringLiteral("No enciende"));
    }

    // Offline the screen says that it waits. A technician who waits gets the form filled once the
    // connection is back, as if online. One who leaves the QR screen first (late: the answer would
    // come after the form is shown again) and goes on by hand gets nothing of the label: the answer
    // is dropped, nothing reaches the form or the store, and the next save keeps what was typed.
    void offlineTheLookupWaitsOnItsScreen_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("the technician waits") << false;
        QTest::newRow("the technician leaves first") << true;
    }
    void offlineTheLookupWaitsOnItsScreen()
    {
        QFETCH(bool, leave);
        QRLoadInfoViewController *screen = openQrScreen();
        QVERIFY(screen);
        Connectivity::instance().setAirplaneMode(true);
        screen->cameraPane()->session()->feedFrame(nuvtest::labelImage(QStringLiteral("EQ-77")));
        QTRY_COMPARE(screen->cameraPane()->statusText(), offlineText);
        QVERIFY(screen->isVisible());
        QCOMPARE(QrPrefill::inFlight(), 1);
        QCOMPARE(flag(InProgressSheet::QrScanData), QStringLiteral("<absent>"));
        QCOMPARE(stored(InProgressSheet::Marca), QStringLiteral("<absent>"));
        if (!leave) {
            Connectivity::instance().setAirplaneMode(false);
            QVERIFY(backAtForm());
            QCOMPARE(labelFields(form), filledFromLabel);
            QCOMPARE(flag(InProgressSheet::QrScanData), QStringLiteral("<absent>"));
            return;
        }
        press(screen, "closeButton");
        QVERIFY(backAtForm());
        QCOMPARE(QrPrefill::inFlight(), 0);

        form->Modelo->setText(QStringLiteral("a mano"));
        Connectivity::instance().setAirplaneMode(false);
        allReadsAnswered();
        accounttest::settle();
        QCOMPARE(labelFields(form), QStringList({ "Beta", "", "", "B-1", "", "a mano", "" }));
        QCOMPARE(flag(InProgressSheet::QrScanData), QStringLiteral("<absent>"));
        QCOMPARE(stored(InProgressSheet::Marca), QStringLiteral("<absent>"));
        form->EndEditing();
        QCOMPARE(stored(InProgressSheet::Empresa), QStringLiteral("Beta"));
        QCOMPARE(stored(InProgressSheet::Modelo), QStringLiteral("a mano"));
        QCOMPARE(stored(InProgressSheet::Direccion), QStringLiteral("<absent>"));

        // Leaving the form and starting over shows the sheet typed, nothing of the label.
        press(form, "AtrasButton");
        ScrollServiceViewController *again = openForm(*app);
        QVERIFY(again);
        QCOMPARE(labelFields(again), QStringList({ "Beta", "", "", "B-1", "", "a mano", "" }));
    }

    // A label that leads nowhere: unknown, it closes the screen and changes nothing; a link that
    // cannot be used is told, and the camera reads the next label.
    void aLabelThatLeadsNowhereChangesNothing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unknown label") << "EQ-99" << QString();
        QTest::newRow("link without serial number")
            << "EQ-ROTA"
            << "Etiqueta incompleta|El registro de esta etiqueta no indica la empresa o el número de serie "
               "del equipo.|ExMark1xy|Ok";
    }
    void aLabelThatLeadsNowhereChangesNothing()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QRLoadInfoViewController *screen = openQrScreen();
        QVERIFY(screen);
        screen->cameraPane()->session()->feedFrame(nuvtest::labelImage(label));
        if (!shown.isEmpty()) {
            QTRY_COMPARE(shelltest::alertSummary(), shown);
            QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Ok")));
            QTRY_VERIFY(screen->cameraPane()->session()->isRunning());
            screen->cameraPane()->session()->feedFrame(nuvtest::labelImage(QStringLiteral("EQ-77")));
            QVERIFY(backAtForm());
            QCOMPARE(labelFields(form), filledFromLabel);
            return;
        }
        QVERIFY(backAtForm());
        QCOMPARE(labelFields(form), typedByHand);
        QCOMPARE(flag(InProgressSheet::QrScanData), QStringLiteral("<absent>"));
    }
};

NUV_TEST_MAIN(TestQrPrefillAtForm)
#include "tst_qrprefillform.moc"
