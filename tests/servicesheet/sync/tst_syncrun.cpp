#include "ServiceSheetFixture.h"

#include "platform/app/FileOps.h"
#include "platform/ui/ProgressRing.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/UploadQueue.h"

#include <QSignalSpy>

using namespace sheettest;

// The services home's synchronisation as the technician meets it: the prompts, the overlay over
// the home while the queue runs, the ring's steps and the outcome.
class TestSyncRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;

    static Folio_S queuedSheet(int minute)
    {
        Folio_S r;
        r.Filename = QStringLiteral("NUV_7-3-2019_9-%1").arg(minute);
        r.FolioDef_S = QStringLiteral("JP%1").arg(minute, 4, 10, QLatin1Char('0'));
        r.URL_S = SheetFileName::localPdfPathFor(r.Filename);
        r.Empresa_S = QStringLiteral("Acme S.A.");
        r.NumSerie_S = QStringLiteral("SN-%1").arg(minute);
        r.Equpo_S = QStringLiteral("Refrigerador");
        r.Preventivo_S = true;
        r.Fecha_S = QStringLiteral("7:3:2019");
        r.Hora_S = QStringLiteral("9:%1").arg(minute);
        if (!platform::FileOps::writeFile(r.URL_S, "%PDF-1.4 " + r.FolioDef_S.toUtf8()))
            qWarning() << "cannot write" << r.URL_S;
        return r;
    }

private Q_SLOTS:
    void init()
    {
        accounttest::freshDevice();
        app = std::make_unique<shelltest::App>();
    }

    void cleanup()
    {
        app.reset();
        Connectivity::instance().setAirplaneMode(false);
    }

    void prompts_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("queue");
        QTest::addColumn<QString>("alert");
        QTest::newRow("offline")
            << true << true << "Sin internet|No es posible establecer conexión con el servidor|sync_doc|Ok";
        QTest::newRow("nothing queued")
            << false << false << "¡Estas al día!|No existen documentos por sincronizar|sync_doc|Ok";
        QTest::newRow("queued")
            << false << true
            << "Existen hojas de servicio por sincronizar|¿Desea iniciar sincronización?|sync_doc|No,Sí";
    }

    void prompts()
    {
        QFETCH(bool, offline);
        QFETCH(bool, queue);
        QFETCH(QString, alert);
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        if (queue)
            UploadQueue::appendOffline(queuedSheet(5));
        Connectivity::instance().setAirplaneMode(offline);
        home->Synchronize();
        QTRY_COMPARE(shelltest::alertSummary(), alert);
        // Answering "No" (or closing) starts nothing: the queue stays.
        QVERIFY(shelltest::alert()->pressButton(
            alert.endsWith(QLatin1String("No,Sí")) ? QStringLiteral("No") : QStringLiteral("Ok")));
        accounttest::settle();
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        QCOMPARE(UploadQueue::records().size(), queue ? 1 : 0);
    }

    void threeSheetsRunUnderTheOverlayAndEndWithTheOutcome()
    {
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        for (int minute : { 5, 6, 7 })
            UploadQueue::appendOffline(queuedSheet(minute));
        QSignalSpy ring(home->ProgressView.data(), &platform::ProgressRing::valueChanged);

        home->Synchronize();
        QTRY_VERIFY(shelltest::alert());
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        QTRY_VERIFY(home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        // A second press while the run goes starts nothing more.
        home->Synchronize();

        QTRY_COMPARE_WITH_TIMEOUT(shelltest::alert() ? shelltest::alert()->title() : QString(),
            QStringLiteral("Sincronización terminada"), 20000);
        QList<int> steps;
        for (const QList<QVariant> &args : std::as_const(ring))
            steps << qRound(args.at(0).toReal());
        steps.removeAll(0);
        QCOMPARE(steps, (QList<int> { 33, 66, 100 }));
        QVERIFY(UploadQueue::records().isEmpty());
        accounttest::settle();
        QVERIFY(!home->findChild<QWidget *>(QStringLiteral("syncOverlay")));
        QVERIFY(home->findChild<QAbstractButton *>(QStringLiteral("sendpend"))->isEnabled());
    }
};

NUV_TEST_MAIN(TestSyncRun)
#include "tst_syncrun.moc"
