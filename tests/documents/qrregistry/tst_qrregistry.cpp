#include "NuvTest.h"

#include "AccountFixture.h"
#include "QrLabelImage.h"
#include "ScreenStage.h"
#include "ShownWhole.h"

#include "common/QrCameraPane.h"
#include "common/dropdown/DropDownScroll.h"
#include "documents/DocumentFixture.h"
#include "documents/model/QrCodeKey.h"
#include "documents/qrregistry/QrRegisterViewController.h"
#include "documents/qrregistry/QrRegistryScreens.h"
#include "documents/qrregistry/QrViewTableController.h"
#include "documents/qrregistry/ScannerViewController.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/cloud/LocalCache.h"
#include "platform/cloud/Seam.h"
#include "platform/cloud/Storage.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/device/QrCaptureSession.h"
#include "platform/device/SystemSound.h"
#include "platform/ui/StyledButton.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

using namespace nuvtest;
using platform::QrCaptureSession;

namespace {

const QString webLabel = QStringLiteral("https://etiquetas.example/eq/77?a=1#x");

// A 400-character web address whose escaped form alone would be longer than a key may be.
QString longWebLabel()
{
    QString address = QStringLiteral("https://etiquetas.example/eq");
    while (address.size() < 400)
        address += QStringLiteral("/a.b");
    return address.left(400);
}

QVariantMap equipment(const QString &type, const QString &qr = {})
{
    QVariantMap map { { "Marca", "Mindray" }, { "Modelo", "BC-30" }, { "Equipo", type } };
    if (!qr.isEmpty())
        map.insert(QStringLiteral("QR"), qr);
    return map;
}

// Company A.B with two equipment: 77 (labelled EQ-77, two services) and 88 (no label yet).
void putRegistry()
{
    QVariantMap first = equipment(QStringLiteral("Analizador"), QStringLiteral("EQ-77"));
    first.insert(QStringLiteral("Servicios"),
        QVariantMap { { "0007", QVariantMap { { "Fecha", "5:3:2020" }, { "Hora", "9:7" }, { "ID", "u1" } } },
            { "0012", QVariantMap { { "Fecha", "18:11:2021" }, { "Hora", "16:45" }, { "ID", "u1" } } } });
    QVERIFY(putValue(QStringLiteral("/Servicio/A:B"),
        QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "Guadalajara" } } },
            { "Equipos",
                QVariantMap { { "77", first }, { "88", equipment(QStringLiteral("Centrífuga")) } } } }));
    QVERIFY(putValue(
        QStringLiteral("/QRDatabase/EQ-77"), QVariantMap { { "Empresa", "A.B" }, { "SerialNum", "77" } }));
}

struct Registry
{
    ScreenStage stage { QStringLiteral("ServicioViewController") };
    ScannerViewController *scanner = nullptr;

    Registry()
    {
        registerQrRegistryScreens(stage.board);
        stage.host->performSegue(QStringLiteral("ToQrCam"), stage.host);
        scanner = stage.waitFor<ScannerViewController>();
    }

    void scan(const QString &label) { scanner->cameraPane()->session()->feedFrame(labelImage(label)); }

    // Picks an option of a drop-down field as a person does: opens its list and taps the row.
    static void pick(DropDownScroll *field, const QString &option)
    {
        QTRY_VERIFY(field->isEnabled() && field->optionArray().contains(option));
        field->touchAction();
        QTRY_VERIFY(field->table());
        QListView *list = field->table();
        const int row = int(field->dataArray().indexOf(option));
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(field->text(), option);
    }

    QrRegisterViewController *openRegistration(const QString &label)
    {
        scan(label);
        if (!QTest::qWaitFor([] { return platform::AlertView::visible() != nullptr; }))
            return nullptr;
        platform::AlertView::visible()->pressButton(QStringLiteral("Sí"));
        return stage.waitFor<QrRegisterViewController>();
    }

    void choose(QrRegisterViewController *screen, const QString &company, const QString &serial)
    {
        pick(screen->BuscarEmpresa, company);
        pick(screen->NSerieDropDw, serial);
        QTRY_VERIFY(!screen->DetailLbl1->text().isEmpty());
    }
};

} // namespace

class TestQrRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        freshScreenDevice();
        QrCaptureSession::setTestCamera(QrCaptureSession::TestCamera::Present);
        platform::SystemSound::resetCount();
    }

    // A label tied to an equipment lists that equipment's services; each card leads to its PDF.
    void aKnownLabelListsItsEquipmentsServices()
    {
        putRegistry();
        Registry r;
        r.scan(QStringLiteral("EQ-77"));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QCOMPARE(platform::SystemSound::playCount(), 1);
        QCOMPARE(list->EmpQR, QStringLiteral("A.B"));
        QCOMPARE(list->SerQR, QStringLiteral("77"));
        QTRY_COMPARE(list->rowCount(), 2);
        QCOMPARE(list->Fecha, QStringList({ "5/3/2020", "18/11/2021" }));
        QCOMPARE(list->Hora, QStringList({ "9:7", "16:45" }));
        QCOMPARE(list->Filename.first(), QStringLiteral("A.B/77/NUV_5-3-2020_9-7"));
        const QList<QPushButton *> cards = list->findChildren<QPushButton *>(QStringLiteral("QrCell"));
        QCOMPARE(cards.size(), 2);
        QCOMPARE(
            cards.first()->findChild<QLabel *>(QStringLiteral("Foliolbl"))->text(), QStringLiteral("0007"));

        // A service added while the list is shown is listed once, with the others.
        QVERIFY(putValue(QStringLiteral("/Servicio/A:B/Equipos/77/Servicios/0013"),
            QVariantMap { { "Fecha", "2:1:2022" }, { "Hora", "8:30" }, { "ID", "u1" } }));
        QTRY_COMPARE(list->rowCount(), 3);

        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("DissBtn")), Qt::LeftButton);
        QVERIFY(r.stage.backAtHost());
    }

    // A card opens the viewer on that service's stored PDF: the company's name with its dots, the
    // serial number and the sheet's file name.
    void aServiceCardOpensItsDocument()
    {
        putRegistry();
        Registry r;
        r.stage.board.registerScreen(
            QStringLiteral("HistorialViewer"), [] { return new HistorialViewerViewController; });
        r.scan(QStringLiteral("EQ-77"));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QTRY_COMPARE(list->findChildren<QPushButton *>(QStringLiteral("QrCell")).size(), 2);
        QTest::mouseClick(list->findChildren<QPushButton *>(QStringLiteral("QrCell")).at(1), Qt::LeftButton);
        auto *viewer = r.stage.waitFor<HistorialViewerViewController>();
        QVERIFY(viewer);
        QVERIFY(viewer->PDFSegue);
        QCOMPARE(viewer->pathPDF, QStringLiteral("A.B/77/NUV_18-11-2021_16-45"));
    }

    // An unknown label is kept for registration and the technician is asked; "No" closes.
    void anUnknownLabelAsksToRegisterIt()
    {
        putRegistry();
        Registry r;
        r.scan(webLabel);
        QTRY_COMPARE(
            alertSummary(), QStringLiteral("Nuevo QR encontrado|¿Desea registarlo?|QrAlert1xy|No,Sí"));
        QCOMPARE(storedText(QStringLiteral("QrReaded")), qrCodeKey(webLabel));
        QVERIFY(r.scanner->blurView() && r.scanner->blurView()->isVisible());
        platform::AlertView::visible()->pressButton(QStringLiteral("No"));
        QVERIFY(r.stage.backAtHost());
    }

    // The registration of a new label, of a web-address label and of a label for an equipment
    // that has one: the equipment's "QR" and the link are stored together, the old link stays.
    void registeringALabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("new label, equipment without one")
            << "EQ-88"
            << "88"
            << "Asociar Qr|¿Desea asociar QR para Centrífuga de A:B?|QrAlert1xy|No,Sí";
        QTest::newRow("web-address label")
            << webLabel << "88"
            << "Asociar Qr|¿Desea asociar QR para Centrífuga de A:B?|QrAlert1xy|No,Sí";
        QTest::newRow("400-character web address")
            << longWebLabel() << "88"
            << "Asociar Qr|¿Desea asociar QR para Centrífuga de A:B?|QrAlert1xy|No,Sí";
        QTest::newRow("equipment that has one")
            << "EQ-77B"
            << "77"
            << "Sustituir Qr|¿Desea sustituir QR para Analizador de A:B?|ExMark1xy|No,Sí";
    }
    void registeringALabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, serial);
        QFETCH(QString, prompt);
        putRegistry();
        Registry r;
        QrRegisterViewController *screen = r.openRegistration(label);
        QVERIFY(screen);
        const QString key = qrCodeKey(label);
        QVERIFY(key.toUtf8().size() <= platform::cloud::TreePath::maxKeyBytes);
        // The label as printed; a label too long for its key shows its start.
        QCOMPARE(screen->codeLabel->text(), qrCodeFromKey(key));
        QVERIFY(label.startsWith(screen->codeLabel->text().remove(QStringLiteral("…"))));
        QCOMPARE(screen->codeLabel->text().endsWith(QStringLiteral("…")), label.size() >= 400);
        // However long, it is shown whole, inside its card, on as many lines as it needs.
        QTRY_VERIFY(screen->codeLabel->isVisible());
        QTRY_VERIFY2(
            notShownWhole(screen->codeLabel).isEmpty(), qPrintable(notShownWhole(screen->codeLabel)));
        QVERIFY(screen->AsociarBtn->isHidden());
        r.choose(screen, QStringLiteral("A.B"), serial);
        QTest::mouseClick(screen->AsociarBtn, Qt::LeftButton);
        QTRY_COMPARE(alertSummary(), prompt);
        platform::AlertView::visible()->pressButton(QStringLiteral("Sí"));
        QVERIFY(r.stage.backAtHost());

        QCOMPARE(readValue(QStringLiteral("/Servicio/A:B/Equipos/%1/QR").arg(serial)).toString(), key);
        QCOMPARE(readValue(QStringLiteral("/QRDatabase/") + key),
            QVariant(QVariantMap { { "Empresa", "A.B" }, { "SerialNum", serial } }));
        // The rest of the equipment stays, and so does the old label's link.
        QCOMPARE(readValue(QStringLiteral("/Servicio/A:B/Equipos/%1/Marca").arg(serial)).toString(),
            QStringLiteral("Mindray"));
        QVERIFY(readValue(QStringLiteral("/QRDatabase/EQ-77")).isValid());

        // The new label is found from now on.
        r.stage.host->performSegue(QStringLiteral("ToQrCam"), r.stage.host);
        ScannerViewController *again = r.stage.waitFor<ScannerViewController>();
        QVERIFY(again);
        again->cameraPane()->session()->feedFrame(labelImage(label));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QCOMPARE(list->EmpQR, QStringLiteral("A.B"));
        QCOMPARE(list->SerQR, serial);
        QTRY_COMPARE(list->rowCount(), serial == QLatin1String("77") ? 2 : 0);
    }

    // A long company name, equipment type, brand or model is read whole, wrapped, wherever the
    // registry shows it: the chosen equipment's details and the services list's header.
    void longNamesAreShownWhole_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the chosen equipment's details") << "details";
        QTest::newRow("the services list's header") << "list";
    }
    void longNamesAreShownWhole()
    {
        QFETCH(QString, where);
        const QString company
            = QStringLiteral("Hospital Central de Especialidades del Noroeste S.A. de C.V.");
        const QString key = QStringLiteral("Hospital Central de Especialidades del Noroeste S:A: de C:V:");
        const QString serial = QStringLiteral("HC-2291-0087-ANALIZADOR");
        QVERIFY(putValue(QStringLiteral("/Servicio/%1/Equipos/%2").arg(key, serial),
            QVariantMap { { "Equipo", "Analizador hematológico automático de cinco partes" },
                { "Marca", "Mindray-Bio-Medical-Electronics" }, { "Modelo", "BC-5390-CRP-AL/Auto-Loader-XL" },
                { "Servicios",
                    QVariantMap {
                        { "0007", QVariantMap { { "Fecha", "5:3:2020" }, { "Hora", "9:7" } } } } } }));
        QVERIFY(putValue(QStringLiteral("/QRDatabase/EQ-LARGO"),
            QVariantMap { { "Empresa", company }, { "SerialNum", serial } }));
        Registry r;
        QList<QLabel *> labels;
        if (where == QLatin1String("list")) {
            r.scan(QStringLiteral("EQ-LARGO"));
            auto *list = r.stage.waitFor<QrViewTableController>();
            QVERIFY(list);
            labels << list->findChild<QLabel *>(QStringLiteral("screenSubtitle"));
        } else {
            QrRegisterViewController *screen = r.openRegistration(QStringLiteral("EQ-NUEVA"));
            QVERIFY(screen);
            r.choose(screen, company, serial);
            labels << screen->DetailLbl1 << screen->DetailLbl2 << screen->DetailLbl3;
        }
        for (QLabel *label : labels) {
            QVERIFY(label);
            QTRY_VERIFY(label->isVisible() && !label->text().isEmpty());
            QTRY_VERIFY2(notShownWhole(label).isEmpty(), qPrintable(notShownWhole(label)));
        }
    }

    // A label tied to another equipment stays with it; the label the equipment has already asks
    // nothing; offline nothing is tried; a failed write says so and the screen stays.
    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("shown");
        QTest::newRow("label already in use")
            << "88"
            << "in use"
            << "Etiqueta en uso|Esta etiqueta ya está registrada para el equipo 77 de "
               "A.B.|ExMark1xy|Ok";
        QTest::newRow("the equipment's own label") << "77"
                                                   << "in use"
                                                   << "";
        QTest::newRow("offline") << "88"
                                 << "offline"
                                 << "Sin Internet|Intenta de nuevo más tarde|conexion_nube|Ok";
        QTest::newRow("write fails") << "88"
                                     << "fails"
                                     << "No se pudo registrar|La etiqueta no se guardó. Intenta de nuevo más "
                                        "tarde.|ExMark1xy|Ok";
        // Every session of the technician ended while the screen was open (a new password set by
        // the administrator): the device is signed out and nothing is written.
        QTest::newRow("session ended") << "88"
                                       << "ended" << accounttest::sessionEndedAlert;
    }
    void registrationRefusals()
    {
        QFETCH(QString, serial);
        QFETCH(QString, case_);
        QFETCH(QString, shown);
        putRegistry();
        Registry r;
        // The label the registration screen is for: the equipment 77's own label, as if the
        // scanner had found it unknown a moment before another device registered it.
        const QString label
            = case_ == QLatin1String("in use") ? QStringLiteral("EQ-77") : QStringLiteral("EQ-NEW");
        platform::UserDefaults::standard().setValue(QStringLiteral("QrReaded"), label);
        r.stage.host->dismiss(false);
        QVERIFY(r.stage.backAtHost());
        auto *screen = qobject_cast<QrRegisterViewController *>(
            r.stage.board.instantiateViewController(QStringLiteral("QrRegister")));
        r.stage.host->present(screen, false);
        QVERIFY(r.stage.waitFor<QrRegisterViewController>());
        r.choose(screen, QStringLiteral("A.B"), serial);
        if (case_ == QLatin1String("offline"))
            platform::Connectivity::instance().setAirplaneMode(true);
        if (case_ == QLatin1String("ended")) {
            QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
            QVERIFY(accounttest::endSessions(QStringLiteral("ana@taller.mx")));
        }
        QTest::mouseClick(screen->AsociarBtn, Qt::LeftButton);
        if (shown.isEmpty()) {
            QTRY_COMPARE(screen->decisions, 1);
            QCOMPARE(alertSummary(), QString());
            return;
        }
        if (case_ == QLatin1String("fails") || case_ == QLatin1String("ended")) {
            QTRY_VERIFY(alertSummary().startsWith(QStringLiteral("Asociar Qr|")));
            if (case_ == QLatin1String("fails"))
                platform::cloud::Database::seam().failNext(platform::cloud::CloudError::make(
                    platform::cloud::CloudError::WriteFailed, QStringLiteral("caída")));
            platform::AlertView::visible()->pressButton(QStringLiteral("Sí"));
        }
        QTRY_COMPARE(alertSummary(), shown);
        QCOMPARE(r.stage.waitFor<QrRegisterViewController>(), screen);
        platform::Connectivity::instance().setAirplaneMode(false);
        QCOMPARE(readValue(QStringLiteral("/Servicio/A:B/Equipos/88/QR")), QVariant());
        QCOMPARE(readValue(QStringLiteral("/QRDatabase/EQ-77/SerialNum")).toString(), QStringLiteral("77"));
        if (case_ == QLatin1String("ended")) {
            QCOMPARE(readValue(QStringLiteral("/QRDatabase/EQ-NEW")), QVariant());
            QVERIFY(!platform::cloud::Auth::auth().currentUser());
        }
    }
    // A lookup that leads nowhere is told in the app's alert, and the scanner reads again: the
    // next label is looked up as usual.
    void aLookupWithoutResultIsToldAndTheScannerReadsAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("shown");
        const QString failed
            = QStringLiteral("No se pudo consultar la etiqueta|Intenta de nuevo más tarde|conexion_nube|Ok");
        const QString incomplete = QStringLiteral(
            "Etiqueta incompleta|El registro de esta etiqueta no indica la empresa o el número de serie "
            "del equipo.|ExMark1xy|Ok");
        QTest::newRow("the lookup fails") << "fails" << failed;
        QTest::newRow("link without company") << "no company" << incomplete;
        QTest::newRow("link without serial number") << "no serial" << incomplete;
        QTest::newRow("link with a number for the company") << "number" << incomplete;
    }
    void aLookupWithoutResultIsToldAndTheScannerReadsAgain()
    {
        QFETCH(QString, fault);
        QFETCH(QString, shown);
        putRegistry();
        const QString label = QStringLiteral("EQ-ROTA");
        if (fault == QLatin1String("no company"))
            QVERIFY(putValue(QStringLiteral("/QRDatabase/") + label, QVariantMap { { "SerialNum", "77" } }));
        else if (fault == QLatin1String("no serial"))
            QVERIFY(putValue(QStringLiteral("/QRDatabase/") + label, QVariantMap { { "Empresa", "A.B" } }));
        else if (fault == QLatin1String("number"))
            QVERIFY(putValue(QStringLiteral("/QRDatabase/") + label,
                QVariantMap { { "Empresa", 7 }, { "SerialNum", "77" } }));
        Registry r;
        QrCameraPane *pane = r.scanner->cameraPane();
        if (fault == QLatin1String("fails"))
            platform::cloud::Database::seam().failNext(platform::cloud::CloudError::make(
                platform::cloud::CloudError::Unavailable, QStringLiteral("caída")));
        r.scan(label);
        QTRY_COMPARE(alertSummary(), shown);
        QVERIFY(!pane->session()->isRunning());
        QCOMPARE(r.stage.waitFor<ScannerViewController>(), r.scanner);
        platform::AlertView::visible()->pressButton(QStringLiteral("Ok"));
        QTRY_VERIFY(pane->session()->isRunning());
        QCOMPARE(pane->statusText(), QString());

        r.scan(QStringLiteral("EQ-77"));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QCOMPARE(list->SerQR, QStringLiteral("77"));
        QCOMPARE(platform::SystemSound::playCount(), 2);
    }

    // The scanner reads again each time it shows again: after a lookup dropped because it was left,
    // and after a screen it opened closes on its own. What was read before decides nothing then.
    void theScannerReadsAgainAfterAReturn_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("left while a lookup waits") << "left";
        QTest::newRow("the services list closes on its own") << "list";
        QTest::newRow("the registration closes on its own") << "registration";
    }
    void theScannerReadsAgainAfterAReturn()
    {
        QFETCH(QString, road);
        putRegistry();
        Registry r;
        QrCameraPane *pane = r.scanner->cameraPane();
        if (road == QLatin1String("left")) {
            platform::Connectivity::instance().setAirplaneMode(true);
            r.scan(QStringLiteral("EQ-NUNCA"));
            QTRY_VERIFY(!pane->statusText().isEmpty());
            auto *over = new platform::ViewController;
            r.scanner->present(over, false);
            QTRY_COMPARE(
                r.scanner->appearanceState(), platform::ViewController::AppearanceState::Disappeared);
            over->dismiss(false);
            platform::Connectivity::instance().setAirplaneMode(false);
        } else if (road == QLatin1String("list")) {
            r.scan(QStringLiteral("EQ-77"));
            auto *list = r.stage.waitFor<QrViewTableController>();
            QVERIFY(list);
            list->dismiss(false);
        } else {
            r.scan(QStringLiteral("EQ-NUEVA"));
            QTRY_VERIFY(platform::AlertView::visible());
            // Answered: the pane no longer says that it looks the label up.
            QCOMPARE(pane->statusText(), QString());
            platform::AlertView::visible()->pressButton(QStringLiteral("Sí"));
            auto *registration = r.stage.waitFor<QrRegisterViewController>();
            QVERIFY(registration);
            registration->dismiss(false);
        }
        QCOMPARE(r.stage.waitFor<ScannerViewController>(), r.scanner);
        QCOMPARE(pane->statusText(), QString());
        QVERIFY(pane->session()->isRunning());
        QVERIFY(pane->imageButton()->isVisible());
        // The dropped lookup says nothing, even once it could be answered: a read asked now is
        // answered after it.
        (void)readValue(QStringLiteral("/Version"));
        QCoreApplication::processEvents();
        QVERIFY(!platform::AlertView::visible());

        r.scan(QStringLiteral("EQ-77"));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QCOMPARE(list->SerQR, QStringLiteral("77"));
    }

    // Offline the scanner says that it waits for the connection, and answers once it is back.
    void offlineTheScannerSaysItWaits()
    {
        putRegistry();
        Registry r;
        platform::Connectivity::instance().setAirplaneMode(true);
        // What this device's copy holds answers at once, offline too; a label it has never seen
        // waits.
        r.scan(QStringLiteral("EQ-NUNCA"));
        QTRY_COMPARE(r.scanner->cameraPane()->statusText(),
            QStringLiteral("Sin conexión: la etiqueta se buscará cuando vuelva la conexión."));
        platform::Connectivity::instance().setAirplaneMode(false);
        QTRY_COMPARE(
            alertSummary(), QStringLiteral("Nuevo QR encontrado|¿Desea registarlo?|QrAlert1xy|No,Sí"));
    }

    // The QR road finds a stored sheet exactly as the history does, whichever reading of the
    // company's name (dots kept, or the database key's ":") the label's link and the stored path
    // have.
    void theQrRoadOpensTheStoredDocument_data()
    {
        QTest::addColumn<QString>("companyKey");
        QTest::addColumn<QString>("linkEmpresa");
        QTest::addColumn<QString>("storedUnder");
        QTest::newRow("dotted name, link as shown") << "A:B"
                                                    << "A.B"
                                                    << "A.B";
        QTest::newRow("dotted name, link by its key") << "A:B"
                                                      << "A:B"
                                                      << "A.B";
        QTest::newRow("name typed with a colon") << "Taller 3:15"
                                                 << "Taller 3.15"
                                                 << "Taller 3:15";
    }
    void theQrRoadOpensTheStoredDocument()
    {
        QFETCH(QString, companyKey);
        QFETCH(QString, linkEmpresa);
        QFETCH(QString, storedUnder);
        platform::cloud::Storage::resetForTests();
        QVariantMap equipo = equipment(QStringLiteral("Analizador"), QStringLiteral("EQ-DOC"));
        equipo.insert(QStringLiteral("Servicios"),
            QVariantMap { { "0012", QVariantMap { { "Fecha", "18:11:2021" }, { "Hora", "16:45" } } } });
        QVERIFY(putValue(QStringLiteral("/Servicio/") + companyKey,
            QVariantMap { { "Equipos", QVariantMap { { "77", equipo } } } }));
        QVERIFY(putValue(QStringLiteral("/QRDatabase/EQ-DOC"),
            QVariantMap { { "Empresa", linkEmpresa }, { "SerialNum", "77" } }));
        const QString stored = storedUnder + QStringLiteral("/77/NUV_18-11-2021_16-45");
        QVERIFY(docfixture::storePdf(stored, QStringLiteral("Hoja 0012")));

        Registry r;
        r.stage.board.registerScreen(
            QStringLiteral("HistorialViewer"), [] { return new HistorialViewerViewController; });
        r.scan(QStringLiteral("EQ-DOC"));
        auto *list = r.stage.waitFor<QrViewTableController>();
        QVERIFY(list);
        QTRY_COMPARE(list->findChildren<QPushButton *>(QStringLiteral("QrCell")).size(), 1);
        QTest::mouseClick(
            list->findChildren<QPushButton *>(QStringLiteral("QrCell")).first(), Qt::LeftButton);
        auto *viewer = r.stage.waitFor<HistorialViewerViewController>();
        QVERIFY(viewer);
        QTRY_VERIFY(viewer->EnvBtnIB->isVisibleTo(viewer));
        QCOMPARE(viewer->statusText(), QString());
        QCOMPARE(viewer->pathPDF, stored);
    }

    // The registration offers the companies by their keys alone: nothing below them (equipment,
    // services) is read to list their names.
    void theCompanyListReadsOnlyTheNames()
    {
        using namespace platform::cloud;
        // This device keeps its copy of the database on disk, where what it read can be seen.
        Database::setPersistenceEnabled(true);
        {
            TreeStore hosted;
            QVERIFY(!hosted.open(platform::Paths::hostedDir()));
            QVERIFY(!hosted.set(QStringLiteral("/Servicio"),
                QVariantMap {
                    { "A:B",
                        QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "Guadalajara" } } },
                            { "Equipos", QVariantMap { { "77", equipment("Analizador") } } } } },
                    { "Beta",
                        QVariantMap { { "Equipos", QVariantMap { { "9", equipment("Centrífuga") } } } } } }));
        }
        platform::UserDefaults::standard().setValue(QStringLiteral("QrReaded"), QStringLiteral("EQ-NEW"));
        ScreenStage stage { QStringLiteral("ServicioViewController") };
        registerQrRegistryScreens(stage.board);
        stage.host->present(stage.board.instantiateViewController(QStringLiteral("QrRegister")), false);
        auto *screen = stage.waitFor<QrRegisterViewController>();
        QVERIFY(screen);
        QTRY_COMPARE(screen->BuscarEmpresa->optionArray(), QStringList({ "A.B", "Beta" }));
        QVERIFY(screen->BuscarEmpresa->isEnabled());

        TreeStore copy;
        QVERIFY(
            !copy.openFile(LocalCache::fileNameIn(platform::Paths::dataDir()), TreeStore::Options { false }));
        QVERIFY(!copy.value(QStringLiteral("/Servicio/A:B/Informacion")).isValid());
        QVERIFY(!copy.value(QStringLiteral("/Servicio/Beta/Equipos")).isValid());
    }
};

NUV_TEST_MAIN(TestQrRegistry)
#include "tst_qrregistry.moc"
