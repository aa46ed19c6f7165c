#include "PreviewFixture.h"

#include "platform/cloud/Storage.h"
#include "platform/cloud/backend/FileStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/StyledButton.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QDir>
#include <QFileInfo>

using namespace previewtest;

// Sending a finished sheet from its preview, as the technician does it: the warning when the client
// has not signed, the share sheet while online, the offer to keep the sheet on the device while
// offline, and where the sheet ends up each time.
class TestSheetSending : public QObject
{
    Q_OBJECT

    Preview preview;
    QPointer<ViewController> form; // stands for the form, which presents the preview
    // The services home's navigation stack when the form was pushed over it (a new sheet); a
    // recovered sheet's form is presented instead.
    QPointer<NavigationController> stack;
    QPointer<WebViewController> screen;
    QString pdfPath;

    // The preview as the form opens it, once its PDF is built.
    bool openBuilt(bool pushed = false)
    {
        sampleSheet().saveAll();
        form = new ViewController;
        stack = nullptr;
        if (pushed) {
            stack = new NavigationController(new ViewController);
            preview.app->reveal->pushFrontViewController(stack, false);
            stack->pushViewController(form, false);
        } else {
            preview.app->front()->present(form, false);
        }
        screen = qobject_cast<WebViewController *>(
            preview.app->board.instantiateViewController(QLatin1String(servicesheetscreens::webView)));
        if (!screen)
            return false;
        form->present(screen, false);
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        if (!waitForBuilds(built, 1))
            return false;
        pdfPath = screen->URLpath;
        return screen->enviarBtn->isEnabled();
    }

    static void setClientSignature(const QString &text)
    {
        platform::UserDefaults::standard().setValue(InProgressSheet::FirmaCliente, text);
    }

    void pressEnviar() { QTest::mouseClick(screen->enviarBtn, Qt::LeftButton); }

    // Sends the sheet with the client's signature and ends the share sheet with activity; a copy
    // it saves goes to copy.
    bool shareWith(const QString &activity, const QString &copy)
    {
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        pressEnviar();
        return QTest::qWaitFor([] { return ShareSheet::visible() != nullptr; })
            && ShareSheet::visible()->pressActivity(activity);
    }

    static QByteArray storedPdf()
    {
        FileStore files(Paths::hostedDir());
        QByteArray contents;
        files.read(sheetStoragePath(QStringLiteral("Hospital Civil"), QStringLiteral("SN-4471"),
                       QStringLiteral("NUV_7-3-2019_9-5")),
            &contents);
        return contents;
    }

    static QVariant serviceEntry()
    {
        return get(QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/JP0042"));
    }

    // The services home is in front again: the preview and the form closed together.
    bool backHome() const
    {
        if (stack) {
            return QTest::qWaitFor([&] { return !screen && !form; }, 10000)
                && stack->viewControllers().size() == 1 && !stack->presentedViewController();
        }
        return QTest::qWaitFor([&] { return !screen && !form; }, 10000)
            && !preview.app->front()->presentedViewController();
    }

    // The sheet, its PDF and the preview are all as before the press. signedIn: the technician is
    // still signed in, so the sheet may go again once the counter has been read anew.
    void verifyNothingSent(bool signedIn = true)
    {
        QVERIFY(screen);
        if (signedIn) {
            QTRY_VERIFY(screen->enviarBtn->isEnabled());
        } else {
            // Signed out, nothing numbers the sheet and nothing can send it.
            settle();
            QVERIFY(!screen->enviarBtn->isEnabled());
        }
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Hospital Civil"));
        QVERIFY(QFileInfo::exists(pdfPath));
        QVERIFY(!serviceEntry().isValid());
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("41"));
    }

private Q_SLOTS:
    void init() { QVERIFY(preview.start()); }
    void cleanup()
    {
        if (AlertView *a = shelltest::alert())
            a->pressButton(a->buttonTitles().value(0));
        if (ShareSheet *s = ShareSheet::visible())
            s->pressActivity(QStringLiteral("Cancelar"));
        preview.app.reset();
        ShareSheet::resetSaveLocationProvider();
        Storage::resetForTests();
        Connectivity::instance().setAirplaneMode(false);
        TechnicianSession::end();
        FileOps::resetFailures();
    }

    // Without the client's signature the technician is asked first; an empty signature is none.
    void missingClientSignatureAsksFirst_data()
    {
        QTest::addColumn<bool>("emptySignature");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shares");
        QTest::newRow("none, No") << false << "No" << false;
        QTest::newRow("none, sure") << false << "¡Seguro!" << true;
        QTest::newRow("empty, No") << true << "No" << false;
        QTest::newRow("empty, sure") << true << "¡Seguro!" << true;
    }

    void missingClientSignatureAsksFirst()
    {
        QFETCH(bool, emptySignature);
        QFETCH(QString, answer);
        QFETCH(bool, shares);
        QVERIFY(openBuilt());
        if (emptySignature)
            setClientSignature(QString());
        pressEnviar();
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral("Advertencia|¿Seguro que desea enviar el documento sin la firma del cliente?|"
                           "Wrong_pen1xy|No,¡Seguro!"));
        QVERIFY(shelltest::alert()->pressButton(answer));
        if (shares) {
            QTRY_VERIFY(ShareSheet::visible());
            QCOMPARE(ShareSheet::visible()->items(), QList<QUrl>({ QUrl::fromLocalFile(pdfPath) }));
            for (const QString &excluded : { ShareSheet::activityAddToReadingList,
                     ShareSheet::activityAssignToContact, ShareSheet::activitySaveToCameraRoll })
                QVERIFY(ShareSheet::visible()->excludedActivityTypes().contains(excluded));
        } else {
            QTRY_VERIFY(!shelltest::alert());
            settle();
            QVERIFY(!ShareSheet::visible());
            verifyNothingSent();
        }
    }

    // A share the technician cancels sends nothing; the preview stays and can send again.
    void cancelledShareSendsNothing()
    {
        QVERIFY(openBuilt());
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
        QVERIFY(!shelltest::alert()); // signed: no warning
        QVERIFY(ShareSheet::visible()->pressActivity(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!ShareSheet::visible());
        settle();
        verifyNothingSent();
        QVERIFY(!screen->isSending());

        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
    }

    // A completed share records the service, stores its PDF, advances the counter, clears the sheet
    // and its local files, and returns to the services home. A double press shares once.
    void completedShareSendsTheSheet_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("recovered sheet, form presented") << false;
        QTest::newRow("new sheet, form pushed") << true;
    }

    void completedShareSendsTheSheet()
    {
        QFETCH(bool, pushed);
        QVERIFY(openBuilt(pushed));
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida.pdf"));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        const QByteArray pdf = [this] {
            QFile f(pdfPath);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!pdf.isEmpty());

        pressEnviar();
        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
        settle();
        QCOMPARE(preview.app->window->findChildren<ShareSheet *>().size(), 1);
        QSignalSpy sentSpy(screen.data(), &WebViewController::sheetSent);
        QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));
        // Nothing can be pressed while the sheet is being recorded and stored.
        QTRY_VERIFY(screen->sendState() == WebViewController::SendState::Delivering
            || screen->sendState() == WebViewController::SendState::Gone);
        QVERIFY(!screen->enviarBtn->isEnabled());
        QVERIFY(!screen->SignatureButton->isEnabled());
        QVERIFY(!screen->DissmissButton->isEnabled());

        QVERIFY(backHome());
        QCOMPARE(sentSpy.size(), 1);
        QCOMPARE(sentSpy.first().first().toBool(), true);
        const QVariantMap entry = serviceEntry().toMap();
        QCOMPARE(entry.value(QStringLiteral("Fecha")), QVariant("7:3:2019"));
        QCOMPARE(entry.value(QStringLiteral("ID")), QVariant(preview.uid));
        QCOMPARE(storedPdf(), pdf);
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("42"));
        QVERIFY(InProgressSheet::readText(InProgressSheet::Empresa).isEmpty());
        QVERIFY(!UploadQueue::isPresent());
        // The sheet's PDF and the folder made for it are gone; nothing wrote it back.
        settle();
        QVERIFY(!QFileInfo::exists(pdfPath));
        QVERIFY(!QFileInfo::exists(QFileInfo(pdfPath).absolutePath()));
        QVERIFY(QFileInfo::exists(Paths::documentsDir()));
        QFile::remove(copy);
    }

    // The counter moves on another device while the share sheet is open: the sheet keeps the
    // folio its shared PDF shows, is recorded under it, and its stored PDF is the one shared.
    void aCounterChangeUnderTheShareSheetKeepsTheFolio()
    {
        QVERIFY(openBuilt());
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-folio.pdf"));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        QSignalSpy built(screen.data(), &WebViewController::pdfBuilt);

        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
        const QString counterPath = QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio");
        QVariant seen;
        QObject watcher;
        Database::database()
            .reference(counterPath)
            .observe(&watcher, [&seen](const platform::cloud::DataSnapshot &s) { seen = s.value(); });
        QVERIFY(put(counterPath, QStringLiteral("45")));
        // Every observer of the counter has had the new value by now.
        QTRY_COMPARE(seen, QVariant("45"));
        settle();
        QVERIFY(built.isEmpty()); // no new folio rebuilt the sheet under the share sheet
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));

        QVERIFY(backHome());
        QVERIFY(serviceEntry().isValid());
        QVERIFY(!get(QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/JP0046")).isValid());
        QFile shared(copy);
        QVERIFY(shared.open(QIODevice::ReadOnly));
        QCOMPARE(storedPdf(), shared.readAll());
        // The counter is never moved back below what the other device wrote.
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("45"));
        shared.close();
        QFile::remove(copy);
    }

    // A send abandoned with nothing sent (the share cancelled, "Cancelar" on the offline alert)
    // numbers the sheet again. When the counter moved meanwhile (another device of the technician
    // used the folio), the sheet is renumbered and built anew before it can go, and the next send
    // records and stores it under the new folio; when it did not, the PDF stays as it was built.
    void anAbandonedSendNumbersTheSheetAgain_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("counterMoves");
        QTest::newRow("share cancelled, counter moved") << false << true;
        QTest::newRow("offline alert cancelled, counter moved") << true << true;
        QTest::newRow("share cancelled, counter still") << false << false;
    }

    void anAbandonedSendNumbersTheSheetAgain()
    {
        QFETCH(bool, offline);
        QFETCH(bool, counterMoves);
        QVERIFY(openBuilt());
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        QSignalSpy built(screen.data(), &WebViewController::pdfBuilt);

        Connectivity::instance().setAirplaneMode(offline);
        pressEnviar();
        if (offline)
            QTRY_VERIFY(shelltest::alertSummary().startsWith(QStringLiteral("Sin internet|")));
        else
            QTRY_VERIFY(ShareSheet::visible());
        // The connection is back, and another device of the technician sends a sheet.
        Connectivity::instance().setAirplaneMode(false);
        const QString counterPath = QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio");
        if (counterMoves)
            QVERIFY(put(counterPath, QStringLiteral("45")));
        if (offline)
            QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Cancelar")));
        else
            QVERIFY(ShareSheet::visible()->pressActivity(QStringLiteral("Cancelar")));

        const QString folio = counterMoves ? QStringLiteral("JP0046") : QStringLiteral("JP0042");
        if (counterMoves)
            QVERIFY(waitForBuilds(built, 1));
        QTRY_VERIFY(screen->enviarBtn->isEnabled());
        settle();
        QCOMPARE(built.size(), counterMoves ? 1 : 0);
        QCOMPARE(screen->FolioDef, folio);
        QVERIFY(pdfPages(screen->URLpath).value(0).contains(folio));
        const QByteArray pdf = [this] {
            QFile f(screen->URLpath);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-de-nuevo.pdf"));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
        QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));
        QVERIFY(backHome());
        const QString services = QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/");
        QVERIFY(get(services + folio).isValid());
        QCOMPARE(get(services + QStringLiteral("JP0042")).isValid(), !counterMoves);
        QCOMPARE(storedPdf(), pdf);
        QCOMPARE(get(counterPath), QVariant(counterMoves ? "46" : "42"));
        QFile::remove(copy);
    }

    // The share may end after the preview is gone (the screens can close behind an open save
    // dialog): that ending sends nothing and leaves the sheet as it was.
    void aShareEndingAfterThePreviewIsGoneSendsNothing_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::newRow("cancelled") << QStringLiteral("Cancelar");
        QTest::newRow("copy saved") << ShareSheet::titleOf(ShareSheet::activitySaveCopy);
    }

    void aShareEndingAfterThePreviewIsGoneSendsNothing()
    {
        QFETCH(QString, activity);
        QVERIFY(openBuilt());
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-3.pdf"));
        QVERIFY(shareWith(activity, copy));
        delete screen.data();
        settle();

        QVERIFY(!serviceEntry().isValid());
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("41"));
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Hospital Civil"));
        QVERIFY(QFileInfo::exists(pdfPath));
        QFile::remove(copy);
    }

    // The upload fails after the share: the sheet goes to the queue with its PDF and the
    // technician is told before the screens close.
    void failedUploadQueuesTheSheet()
    {
        QVERIFY(openBuilt());
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-2.pdf"));
        Storage::seam().failNext(CloudError::make(CloudError::PermissionDenied, "refused by the test"));
        QVERIFY(shareWith(ShareSheet::titleOf(ShareSheet::activitySaveCopy), copy));
        QTRY_VERIFY(shelltest::alert());
        QVERIFY2(shelltest::alert()->description().contains(QStringLiteral("No se pudo subir el PDF")),
            qPrintable(shelltest::alertSummary()));
        QVERIFY(shelltest::alert()->description().contains(QStringLiteral("Se guardó en el dispositivo")));
        QVERIFY(screen); // still there while the technician reads
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));
        QVERIFY(backHome());

        QCOMPARE(UploadQueue::records().size(), 1);
        QCOMPARE(UploadQueue::records().last().FolioDef_S, QStringLiteral("JP0042"));
        QCOMPARE(PendingQueue::records(), UploadQueue::records());
        QVERIFY(QFileInfo::exists(pdfPath));
        QVERIFY(storedPdf().isEmpty());
        QVERIFY(InProgressSheet::readText(InProgressSheet::Empresa).isEmpty());
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("41"));
        QFile::remove(copy);
    }

    // Another technician with the same initials recorded this folio for this equipment first: the
    // sheet replaces nothing, is not told as sent, and waits in the pending list with its PDF.
    void aFolioAnotherTechnicianRecordedIsToldAndKeptPending()
    {
        const QVariantMap theirs { { QStringLiteral("Hora"), QStringLiteral("8:10") },
            { QStringLiteral("Fecha"), QStringLiteral("7:3:2019") },
            { QStringLiteral("ID"), QStringLiteral("otro-tecnico") } };
        QVERIFY(put(QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/JP0042"), theirs));
        QVERIFY(openBuilt());
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-4.pdf"));
        QVERIFY(shareWith(ShareSheet::titleOf(ShareSheet::activitySaveCopy), copy));
        QTRY_VERIFY(shelltest::alert());
        const QString told = shelltest::alert()->description();
        QVERIFY2(told.contains(QStringLiteral("Otro técnico ya registró el folio JP0042 en este equipo")),
            qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("Envíos pendientes")));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));
        QVERIFY(backHome());

        QCOMPARE(serviceEntry(), QVariant(theirs));
        QVERIFY(storedPdf().isEmpty());
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records().size(), 1);
        QCOMPARE(PendingQueue::records().first().FolioDef_S, QStringLiteral("JP0042"));
        QVERIFY(QFileInfo::exists(pdfPath));
        QCOMPARE(get(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio")), QVariant("41"));
        QFile::remove(copy);
    }

    // Every session of the technician ended while the preview was open (a new password set by the
    // administrator): nothing is written, the device is signed out and the technician told, before
    // the client gets the PDF or after the share; the sheet in progress and its PDF stay for the
    // next sign-in. Offline nothing can be asked, and the sheet is kept on the device as always.
    void anEndedSessionSendsNothing_data()
    {
        QTest::addColumn<QString>("ended");
        QTest::newRow("before the send") << "before";
        QTest::newRow("under the share sheet") << "sharing";
        QTest::newRow("offline") << "offline";
    }

    void anEndedSessionSendsNothing()
    {
        QFETCH(QString, ended);
        QVERIFY(openBuilt());
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-3.pdf"));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        const QString email = QStringLiteral("juan.perez@taller.mx");
        if (ended != QLatin1String("sharing"))
            QVERIFY(endSessions(email));
        Connectivity::instance().setAirplaneMode(ended == QLatin1String("offline"));

        pressEnviar();
        if (ended == QLatin1String("offline")) {
            QTRY_VERIFY(shelltest::alertSummary().startsWith(QStringLiteral("Sin internet|")));
            QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Ok")));
            QVERIFY(backHome());
            QCOMPARE(UploadQueue::records().size(), 1);
            QCOMPARE(UploadQueue::records().last().URL_S, pdfPath);
            QVERIFY(QFileInfo::exists(pdfPath));
            return;
        }
        if (ended == QLatin1String("sharing")) {
            QTRY_VERIFY(ShareSheet::visible());
            QVERIFY(endSessions(email));
            QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));
        }
        QTRY_COMPARE(shelltest::alertSummary(), sessionEndedAlert);
        QVERIFY(!ShareSheet::visible());
        QVERIFY(!Auth::auth().currentUser());
        QCOMPARE(presentIdentityKeys(), QStringList());
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Entendido")));
        settle();
        verifyNothingSent(false);
        QVERIFY(!screen->isSending());
        QFile::remove(copy);
    }

    // The session check before the share or before anything is written cannot be answered: nothing
    // is sent, and the sheet is numbered again before it can go, so a folio that another device of
    // the technician took meanwhile is never sent twice.
    void anUnansweredSessionCheckNumbersTheSheetAgain_data()
    {
        QTest::addColumn<bool>("underTheShareSheet");
        QTest::newRow("before the share") << false;
        QTest::newRow("after the share") << true;
    }

    void anUnansweredSessionCheckNumbersTheSheetAgain()
    {
        QFETCH(bool, underTheShareSheet);
        QVERIFY(openBuilt());
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-5.pdf"));
        QFile::remove(copy);
        ShareSheet::setSaveLocationProvider([copy](const QString &) { return copy; });
        QSignalSpy built(screen.data(), &WebViewController::pdfBuilt);
        const QString counterPath = QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio");

        if (!underTheShareSheet)
            Auth::seam().failNext(CloudError::make(CloudError::Unavailable, QStringLiteral("injected")));
        pressEnviar();
        if (underTheShareSheet) {
            QTRY_VERIFY(ShareSheet::visible());
            Auth::seam().failNext(CloudError::make(CloudError::Unavailable, QStringLiteral("injected")));
            // Another device of the technician sends a sheet meanwhile.
            QVERIFY(put(counterPath, QStringLiteral("45")));
            QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));
        }
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral(
                "No se pudo comprobar tu sesión|Intenta de nuevo en un momento.|problem|Entendido"));
        QVERIFY(!ShareSheet::visible());
        if (!underTheShareSheet)
            QVERIFY(put(counterPath, QStringLiteral("45")));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Entendido")));

        QVERIFY(waitForBuilds(built, 1));
        QTRY_VERIFY(screen->enviarBtn->isEnabled());
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0046"));
        QVERIFY(pdfPages(screen->URLpath).value(0).contains(QStringLiteral("JP0046")));
        QVERIFY(!serviceEntry().isValid());
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Hospital Civil"));

        pressEnviar();
        QTRY_VERIFY(ShareSheet::visible());
        QVERIFY(ShareSheet::visible()->pressActivity(ShareSheet::titleOf(ShareSheet::activitySaveCopy)));
        QVERIFY(backHome());
        const QString services = QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/");
        QVERIFY(get(services + QStringLiteral("JP0046")).isValid());
        QVERIFY(!get(services + QStringLiteral("JP0042")).isValid());
        QCOMPARE(get(counterPath), QVariant("46"));
        QFile::remove(copy);
    }

    // A sheet refused for good (another sheet of the technician holds its folio on this equipment)
    // that the pending list cannot take stays where it was: in progress, in the preview, with its
    // PDF; the technician is told, and the sheet is numbered again (its folio counts as used) so
    // that it can still go.
    void aRefusedSheetTheListCannotTakeStaysInThePreview()
    {
        const QVariantMap theirs { { QStringLiteral("Hora"), QStringLiteral("8:10") },
            { QStringLiteral("Fecha"), QStringLiteral("7:3:2019") }, { QStringLiteral("ID"), preview.uid } };
        QVERIFY(put(QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/JP0042"), theirs));
        QVERIFY(openBuilt());
        StoredQueue::failNextWrites(PendingQueue::Key);
        QSignalSpy built(screen.data(), &WebViewController::pdfBuilt);
        const QString copy = QDir::temp().filePath(QStringLiteral("hoja-compartida-6.pdf"));
        QVERIFY(shareWith(ShareSheet::titleOf(ShareSheet::activitySaveCopy), copy));
        QTRY_VERIFY(shelltest::alert());
        const QString told = shelltest::alert()->description();
        QVERIFY2(told.contains(QStringLiteral("Ya hay otra hoja tuya registrada con el folio JP0042")),
            qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("Tampoco se pudo guardar en Envíos pendientes")));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));
        settle();
        QVERIFY(screen);
        QCOMPARE(serviceEntry(), QVariant(theirs));
        QVERIFY(!platform::UserDefaults::standard().contains(PendingQueue::Key));
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Hospital Civil"));
        QVERIFY(QFileInfo::exists(pdfPath));
        QVERIFY(waitForBuilds(built, 1));
        QTRY_VERIFY(screen->enviarBtn->isEnabled());
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0043"));

        QVERIFY(shareWith(ShareSheet::titleOf(ShareSheet::activitySaveCopy), copy));
        QVERIFY(backHome());
        QVERIFY(get(QStringLiteral("Servicio/Hospital Civil/Equipos/SN-4471/Servicios/JP0043")).isValid());
        QCOMPARE(serviceEntry(), QVariant(theirs));
        QFile::remove(copy);
    }

    // Offline the technician may keep the sheet on the device; "Cancelar" changes nothing.
    void offlineOffersToKeepTheSheet_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Ok") << "Ok" << false;
        QTest::newRow("Ok, form pushed") << "Ok" << true;
    }

    void offlineOffersToKeepTheSheet()
    {
        QFETCH(QString, answer);
        QFETCH(bool, pushed);
        QVERIFY(openBuilt(pushed));
        setClientSignature(QStringLiteral("iVBORw0KGgo="));
        Folio_S earlier;
        earlier.Filename = QStringLiteral("NUV_6-3-2019_8-0");
        earlier.FolioDef_S = QStringLiteral("JP0030");
        UploadQueue::appendOffline(earlier);
        Connectivity::instance().setAirplaneMode(true);

        pressEnviar();
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral("Sin internet|No se pudo establecer conexión con el servidor, los archivos se "
                           "guardarán localmente|conexion_nube|Cancelar,Ok"));
        QVERIFY(shelltest::alert()->pressButton(answer));

        if (answer == QLatin1String("Cancelar")) {
            QTRY_VERIFY(!shelltest::alert());
            settle();
            QTRY_VERIFY(screen && screen->enviarBtn->isEnabled() && !screen->isSending());
            QCOMPARE(UploadQueue::records().size(), 1);
            QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Hospital Civil"));
            pressEnviar(); // and the technician can try again
            QTRY_VERIFY(shelltest::alert());
            return;
        }

        QVERIFY(backHome());
        const QList<Folio_S> queued = UploadQueue::records();
        QCOMPARE(queued.size(), 2);
        QCOMPARE(PendingQueue::records(), queued);
        const Folio_S &r = queued.last();
        QCOMPARE(r.Filename, QStringLiteral("NUV_7-3-2019_9-5"));
        QCOMPARE(r.FolioDef_S, QStringLiteral("JP0042"));
        QCOMPARE(r.URL_S, pdfPath);
        QCOMPARE(r.Empresa_S, QStringLiteral("Hospital Civil"));
        QCOMPARE(r.Correo_S, QStringLiteral("biomedica@hcg.mx"));
        QCOMPARE(r.Equpo_S, QStringLiteral("Monitor de signos vitales"));
        QVERIFY(r.Preventivo_S && r.Diagnostico_S && !r.Correctivo_S && !r.Otro_S);
        QCOMPARE(r.Fecha_S, QStringLiteral("7:3:2019"));
        QCOMPARE(r.Hora_S, QStringLiteral("9:5"));
        QVERIFY(QFileInfo::exists(pdfPath)); // kept for the synchronisation
        QVERIFY(InProgressSheet::readText(InProgressSheet::Empresa).isEmpty());
        QCOMPARE(InProgressSheet::readText(InProgressSheet::FirmaCliente), QStringLiteral("iVBORw0KGgo="));
    }
};

NUV_TEST_MAIN(TestSheetSending)
#include "tst_sheetsending.moc"
