#include "ServiceSheetFixture.h"

#include "servicesheet/model/SendingTestSupport.h"

#include "platform/cloud/Storage.h"
#include "platform/ui/ProgressRing.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QSignalSpy>

using namespace sheettest;

// The services home's synchronisation as the technician meets it: the prompts, the overlay over
// the home while the queue runs, the ring's steps and the outcome.
class TestSyncRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;
    QString uid;

    // The home in front with a technician signed in.
    ServicioViewController *signedInHome()
    {
        uid = accounttest::signIn(QStringLiteral("ana@taller.mx"));
        return uid.isEmpty() ? nullptr : openHome(*app);
    }

    // What the technician does: opens the fan and presses "Sincronizar".
    static void pressSync(ServicioViewController *home)
    {
        press(home, "Morebtn");
        press(home, "sendpend");
    }

    // The ring's values as the technician reads them, in percent, leaving out the reset to 0.
    static QList<int> percentSteps(const QSignalSpy &ring)
    {
        QList<int> steps;
        for (const QList<QVariant> &args : ring)
            steps << qRound(args.at(0).toReal() * 100);
        steps.removeAll(0);
        return steps;
    }

    // A click where a person would press the widget: it goes to whatever lies on top there.
    static void clickThroughWindow(QWidget *target)
    {
        QWidget *win = target->window();
        QTest::mouseClick(
            win->windowHandle(), Qt::LeftButton, {}, target->mapTo(win, target->rect().center()));
    }

    static QString alertTitle() { return shelltest::alert() ? shelltest::alert()->title() : QString(); }

private Q_SLOTS:
    void init()
    {
        accounttest::freshDevice();
        platform::cloud::Storage::resetForTests();
        app = std::make_unique<shelltest::App>();
    }

    void cleanup()
    {
        app.reset();
        sendtest::tearDown();
    }

    void prompts_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("queue");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("answer");
        QTest::newRow("offline")
            << true << true << "Sin internet|No es posible establecer conexión con el servidor|sync_doc|Ok"
            << "Ok";
        QTest::newRow("nothing queued")
            << false << false << "¡Estas al día!|No existen documentos por sincronizar|sync_doc|Ok"
            << "Ok";
        QTest::newRow("queued")
            << false << true
            << "Existen hojas de servicio por sincronizar|¿Desea iniciar sincronización?|sync_doc|No,Sí"
            << "No";
    }

    void prompts()
    {
        QFETCH(bool, offline);
        QFETCH(bool, queue);
        QFETCH(QString, alert);
        QFETCH(QString, answer);
        ServicioViewController *home = signedInHome();
        QVERIFY(home);
        const Folio_S sheet = sendtest::finishedSheet(QStringLiteral("JP0005"));
        if (queue)
            UploadQueue::appendOffline(sheet);
        Connectivity::instance().setAirplaneMode(offline);
        pressSync(home);
        QTRY_COMPARE(shelltest::alertSummary(), alert);
        QVERIFY(shelltest::alert()->pressButton(answer));
        accounttest::settle();
        // Nothing starts: no overlay, no ring, nothing written, the queue and its PDF stay.
        QVERIFY(!shelltest::alert());
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        QVERIFY(home->ProgressView->isHidden());
        QCOMPARE(UploadQueue::records().size(), queue ? 1 : 0);
        QVERIFY(QFile::exists(sheet.URL_S));
        QVERIFY(!sendtest::serviceEntry(sheet).isValid());
    }

    // Every session of the technician ended while the application ran (a new password set by the
    // administrator): the synchronisation sends nothing, signs the device out and says so; the
    // queue, the pending list and the sheet in progress stay for the next sign-in.
    void anEndedSessionSendsNothing()
    {
        ServicioViewController *home = signedInHome();
        QVERIFY(home);
        const Folio_S sheet = sendtest::finishedSheet(QStringLiteral("JP0005"));
        UploadQueue::appendOffline(sheet);
        const QList<Folio_S> pending = PendingQueue::records();
        InProgressSheet inProgress;
        inProgress.setText(InProgressSheet::Empresa, QStringLiteral("Beta"));
        inProgress.saveAll();

        pressSync(home);
        QTRY_COMPARE(alertTitle(), QStringLiteral("Existen hojas de servicio por sincronizar"));
        QVERIFY(accounttest::endSessions(QStringLiteral("ana@taller.mx")));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        QTRY_COMPARE(shelltest::alertSummary(), accounttest::sessionEndedAlert);
        QVERIFY(!Auth::auth().currentUser());
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        QVERIFY(home->ProgressView->isHidden());
        accounttest::settle();
        QVERIFY(!sendtest::serviceEntry(sheet).isValid());
        QVERIFY(sendtest::storedPdf(sheet).isEmpty());
        QCOMPARE(UploadQueue::records(), QList<Folio_S> { sheet });
        QCOMPARE(PendingQueue::records(), pending);
        QVERIFY(QFile::exists(sheet.URL_S));
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Beta"));
    }

    void threeSheetsRunUnderTheOverlayAndEndWithTheOutcome()
    {
        ServicioViewController *home = signedInHome();
        QVERIFY(home);
        QList<Folio_S> sheets;
        for (int minute : { 5, 6, 7 }) {
            sheets << sendtest::finishedSheet(QStringLiteral("JP%1").arg(minute, 4, 10, QLatin1Char('0')),
                QStringLiteral("SN-1"), QStringLiteral("Acme S.A."), minute);
            UploadQueue::appendOffline(sheets.last());
        }
        const QList<Folio_S> pending = PendingQueue::records();
        QSignalSpy ring(home->ProgressView.data(), &platform::ProgressRing::valueChanged);

        pressSync(home);
        QTRY_COMPARE(alertTitle(), QStringLiteral("Existen hojas de servicio por sincronizar"));
        // The first upload is held, so the run is surely still going while the home is pressed.
        platform::cloud::Storage::seam().setHolding(true);
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        QTRY_COMPARE(platform::cloud::Storage::seam().heldCount(), 1);

        // The run goes: the dark overlay covers the home, the fan is closed, the ring is on top.
        auto *overlay = home->findChild<QWidget *>(QStringLiteral("syncOverlay"));
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->geometry(), home->rect());
        QVERIFY(!home->menudsp);
        QVERIFY(home->ProgressView->isVisible());
        QCOMPARE(home->ProgressView->geometry().center(), home->rect().center()); // in the middle
        auto *newSheet = home->findChild<QAbstractButton *>(QStringLiteral("NewServiceButton"));
        QWidget *win = home->window();
        QCOMPARE(win->childAt(newSheet->mapTo(win, newSheet->rect().center())), overlay);
        QSignalSpy newSheetPressed(newSheet, &QAbstractButton::clicked);
        clickThroughWindow(newSheet);
        QTest::keyClick(win->windowHandle(), Qt::Key_Return);
        QVERIFY(newSheetPressed.isEmpty());
        // A second press while the run goes starts nothing more.
        home->Synchronize();
        platform::cloud::Storage::seam().setHolding(false);
        platform::cloud::Storage::seam().release();

        QTRY_COMPARE_WITH_TIMEOUT(shelltest::alertSummary(),
            QStringLiteral("Sincronización terminada|Hojas enviadas: 3.|sync_doc|Ok"), 20000);
        QCOMPARE(percentSteps(ring), (QList<int> { 33, 66, 100 }));
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records(), pending);
        for (const Folio_S &sheet : std::as_const(sheets)) {
            QVERIFY(sendtest::serviceEntry(sheet).isValid());
            QCOMPARE(sendtest::storedPdf(sheet), "%PDF-1.4 " + sheet.FolioDef_S.toUtf8());
            QVERIFY(!QFile::exists(sheet.URL_S));
        }
        QTRY_COMPARE(sendtest::counter(uid), QVariant(QStringLiteral("7")));

        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Ok")));
        accounttest::settle();
        QVERIFY(!shelltest::alert()); // the second press asked nothing
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        QVERIFY(home->ProgressView->isHidden());
        QVERIFY(newSheet->isEnabled());
        clickThroughWindow(newSheet);
        QCOMPARE(newSheetPressed.size(), 1);
    }

    void aSheetThatFailsStaysOrIsNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("pdfKept");
        // Refused for good, it would hold every new sheet back: it leaves the queue, not the device.
        QTest::newRow("record refused")
            << "company"
            << "Hojas enviadas: 2.\nNo se pueden enviar y se retiraron de la sincronización; siguen en "
               "Envíos pendientes, donde puedes compartirlas o eliminarlas:\nJP0006 (Acme/Norte): "
               "El nombre de la empresa no puede contener"
            << false << true;
        QTest::newRow("upload refused") << "upload"
                                        << "Hojas enviadas: 2.\nSiguen pendientes para la próxima "
                                           "sincronización:\nJP0006 (Acme S.A.): No se pudo subir el PDF"
                                        << true << true;
        QTest::newRow("PDF missing") << "pdf"
                                     << "Hojas enviadas: 2.\nRegistradas sin PDF (el archivo ya no estaba en "
                                        "el dispositivo): JP0006 (Acme S.A.)."
                                     << false << false;
    }

    // The middle sheet of three fails; the others are sent, and the technician is told which one.
    // A new sheet may start once nothing of the technician's waits in the queue.
    void aSheetThatFailsStaysOrIsNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, outcome);
        QFETCH(bool, stays);
        QFETCH(bool, pdfKept);
        ServicioViewController *home = signedInHome();
        QVERIFY(home);
        const Folio_S first = sendtest::finishedSheet(
            QStringLiteral("JP0005"), QStringLiteral("SN-1"), QStringLiteral("Acme S.A."), 5);
        const Folio_S middle = sendtest::finishedSheet(QStringLiteral("JP0006"), QStringLiteral("SN-2"),
            fault == "company" ? QStringLiteral("Acme/Norte") : QStringLiteral("Acme S.A."), 6);
        const Folio_S last = sendtest::finishedSheet(
            QStringLiteral("JP0007"), QStringLiteral("SN-1"), QStringLiteral("Acme S.A."), 7);
        for (const Folio_S &sheet : { first, middle, last })
            UploadQueue::appendOffline(sheet);
        if (fault == "pdf")
            QVERIFY(QFile::remove(middle.URL_S));
        QSignalSpy ring(home->ProgressView.data(), &platform::ProgressRing::valueChanged);
        if (fault == "upload") {
            // The middle sheet's upload is the one after the ring's first step.
            connect(home->ProgressView.data(), &platform::ProgressRing::valueChanged, this, [](qreal v) {
                if (qRound(v * 100) == 33)
                    platform::cloud::Storage::seam().failNext(platform::cloud::CloudError::make(
                        platform::cloud::CloudError::WriteFailed, "refused"));
            });
        }

        pressSync(home);
        QTRY_VERIFY(shelltest::alert());
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        QTRY_COMPARE_WITH_TIMEOUT(alertTitle(), QStringLiteral("Sincronización incompleta"), 20000);
        QVERIFY2(shelltest::alert()->description().startsWith(outcome),
            qPrintable(shelltest::alert()->description()));
        QCOMPARE(percentSteps(ring), (QList<int> { 33, 66, 100 }));
        QCOMPARE(UploadQueue::records(), stays ? QList<Folio_S> { middle } : QList<Folio_S> {});
        QCOMPARE(QFile::exists(middle.URL_S), pdfKept);
        QVERIFY(PendingQueue::records().contains(middle));
        QVERIFY(!QFile::exists(first.URL_S) && !QFile::exists(last.URL_S));
        QVERIFY(!sendtest::storedPdf(last).isEmpty());
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Ok")));
        accounttest::settle();
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));

        press(home, "NewServiceButton");
        if (stays) {
            QTRY_COMPARE(alertTitle(), QStringLiteral("Creemos que cuentas con conexión"));
            QVERIFY(!shownForm(*app, home));
        } else {
            QTRY_VERIFY(shownForm(*app, home));
        }
    }

    // As the run ends the ring, full, fades out with the dark layer. While its figure shows, the
    // ground under it is whole: nothing of the "Historial" card under the ring shows through
    // around the figure.
    void theFigureFadesOnAGroundOfItsOwn()
    {
        ServicioViewController *home = signedInHome();
        QVERIFY(home);
        UploadQueue::appendOffline(sendtest::finishedSheet(QStringLiteral("JP0005")));
        pressSync(home);
        QTRY_COMPARE(alertTitle(), QStringLiteral("Existen hojas de servicio por sincronizar"));
        platform::cloud::Storage::seam().setHolding(true);
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        QTRY_COMPARE(platform::cloud::Storage::seam().heldCount(), 1);
        struct AnimationsOn
        {
            AnimationsOn() { platform::Animation::setEnabled(true); }
            ~AnimationsOn() { platform::Animation::setEnabled(false); }
        } animations;
        platform::cloud::Storage::seam().setHolding(false);
        platform::cloud::Storage::seam().release();
        platform::ProgressRing *ring = home->ProgressView;
        QTRY_VERIFY_WITH_TIMEOUT(ring->graphicsEffect(), 20000); // the fade has begun

        auto *fading = qobject_cast<QGraphicsOpacityEffect *>(ring->graphicsEffect());
        QVERIFY(fading);
        // A quarter into the fade the ring, its figure with it, is half there.
        Clock::advance(250);
        QTRY_VERIFY2(qAbs(fading->opacity() - 0.5) < 0.05, qPrintable(QString::number(fading->opacity())));
        QWidget *window = home->window();
        window->repaint(); // the screen as it is at this point of the fade
        const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
        const QPoint centre = ring->mapTo(window, ring->rect().center());
        int seen = 0;
        for (int dy = -47; dy <= 47; ++dy) {
            for (int dx = -47; dx <= 47; ++dx) {
                // Above and below the figure, well within the ring's track.
                if (qAbs(dy) <= 22 || dx * dx + dy * dy > 47 * 47)
                    continue;
                const QColor shown = screen.pixelColor(centre + QPoint(dx, dy));
                QVERIFY2(qMin(shown.red(), qMin(shown.green(), shown.blue())) >= 250,
                    qPrintable(QStringLiteral("%1,%2: %3").arg(dx).arg(dy).arg(shown.name())));
                ++seen;
            }
        }
        QVERIFY(seen > 1000);

        Clock::advance(1000);
        QTRY_COMPARE(alertTitle(), QStringLiteral("Sincronización terminada"));
        QVERIFY(!ring->graphicsEffect());
    }
};

NUV_TEST_MAIN(TestSyncRun)
#include "tst_syncrun.moc"
