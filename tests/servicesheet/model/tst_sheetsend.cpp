/*
 * Checks `SheetSend`, which sends one finished sheet online: a service entry in the hosted
 * database, the PDF in hosted storage, and the technician's counter. When the send fails, it keeps
 * the sheet in `UploadQueue` and `PendingQueue` with its PDF. `init` gives each test a fresh
 * device, a signed-in user and a sheet in progress, and `cleanup` tears it all down. The tests
 * build finished sheets and read hosted data through the `sendtest` helpers. They make single
 * steps fail or hang through the `seam()` objects of `Database` and `Storage`. `sendAndWait` turns
 * one send into the `Outcome` carried by the `finished` signal.
 */
#include "NuvTest.h"

#include "servicesheet/model/SendingTestSupport.h"

#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/SheetSend.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QSignalSpy>

using namespace platform::cloud;
using namespace sendtest;

// Lets the spy's QVariant arguments be turned back into an `Outcome` with
// `value<SheetSend::Outcome>()`.
Q_DECLARE_METATYPE(SheetSend::Outcome)

// The online send of one finished sheet: stored in the hosted services, or kept on the device,
// never lost, never sent twice, the counter never moved back.
class TestSheetSend : public QObject
{
    Q_OBJECT

    QString uid_;

    // A sheet in progress on the device, as the form left it.
    static void sheetInProgress()
    {
        // The company and the current-service flag are what later checks look for: cleared after a
        // send, kept when the sheet stays in progress.
        platform::UserDefaults::standard().setValue(InProgressSheet::Empresa, QStringLiteral("Acme S.A."));
        InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
    }

    // Returns a failed Outcome reading "refused" when `send` rejects the call, and "no outcome"
    // when `finished` never arrives. With `advanceClock`, the test clock is moved so held steps
    // reach their timeouts; otherwise it waits real time, up to 50 s.
    static SheetSend::Outcome sendAndWait(
        SheetSend &send, const Folio_S &r, const QString &uid, const QString &next, bool advanceClock = false)
    {
        // The spy exists before `send` is called, so an outcome emitted at once is not missed.
        QSignalSpy finished(&send, &SheetSend::finished);
        if (!send.send(r, uid, next))
            return { false, QStringLiteral("refused") };
        if (advanceClock)
            waitMovingTheClock([&] { return !finished.isEmpty(); });
        else
            (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, 50000);
        return finished.isEmpty() ? SheetSend::Outcome { false, QStringLiteral("no outcome") }
                                  : finished.first().first().value<SheetSend::Outcome>();
    }

private Q_SLOTS:
    void init()
    {
        // Sign-in comes after the device reset, and the sheet is written after both, so it lands
        // in the fresh user defaults.
        freshDevice();
        uid_ = signIn();
        QVERIFY(!uid_.isEmpty());
        sheetInProgress();
    }
    void cleanup() { tearDown(); }

    void sentSheetIsStoredAndLeavesTheDevice_data()
    {
        QTest::addColumn<bool>("companyKnown");
        QTest::newRow("new company") << false;
        QTest::newRow("known company") << true;
    }

    void sentSheetIsStoredAndLeavesTheDevice()
    {
        QFETCH(bool, companyKnown);
        if (companyKnown)
            dbtest::putHosted("/Servicio/Acme S:A:/Equipos/SN-001/Servicios/JP0041/Hora", "8:0");
        // The stored counter is 41, so sending with next "42" should leave it at 42.
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "41");
        const Folio_S r = finishedSheet("JP0042");

        SheetSend send;
        const SheetSend::Outcome o = sendAndWait(send, r, uid_, "42");
        QVERIFY2(o.sent, qPrintable(o.message));
        // The service entry records the sending user under "ID".
        QCOMPARE(serviceEntry(r).toMap().value("ID"), QVariant(uid_));
        QCOMPARE(storedPdf(r), QByteArray("%PDF-1.4 JP0042"));
        QVERIFY2(!QFile::exists(r.URL_S), "the sent PDF is deleted from the device");
        QCOMPARE(counter(uid_), QVariant("42"));
        QVERIFY(InProgressSheet::load().isEmpty());
        QVERIFY(!InProgressSheet::readBool(InProgressSheet::CurrentService));
        QVERIFY(!UploadQueue::isPresent());
        QVERIFY(!platform::UserDefaults::standard().contains(PendingQueue::Key));
        // The earlier service of a known company must survive, so the send adds to the company
        // node rather than writing over it.
        if (companyKnown)
            QVERIFY(TreeValue::at(
                dbtest::hosted("/Servicio/Acme S:A:"), { "Equipos", "SN-001", "Servicios", "JP0041" })
                        .isValid());
    }

    void failedSendKeepsTheSheetQueuedWithItsPdf_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read refused") << "database"
                                      << "No se pudo consultar la empresa en la base de datos.";
        QTest::newRow("upload refused") << "storage"
                                        << "No se pudo subir el PDF al almacenamiento.";
        QTest::newRow("write never answers") << "database held"
                                             << "La base de datos no respondió a tiempo.";
        QTest::newRow("upload never answers") << "storage held"
                                              << "El almacenamiento no respondió a tiempo.";
        QTest::newRow("airplane mode") << "airplane"
                                       << "No se pudo consultar el almacenamiento.";
    }

    void failedSendKeepsTheSheetQueuedWithItsPdf()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "41");
        // An earlier sheet is already queued, to show that the failed sheet is appended after it
        // rather than replacing the queue.
        const Folio_S earlier = finishedSheet("JP0040", "SN-001", "Acme S.A.", 1);
        UploadQueue::appendOffline(earlier);
        const Folio_S r = finishedSheet("JP0042");
        const CloudError refused = CloudError::make(CloudError::PermissionDenied, "refused by the test");
        if (fault == "database")
            Database::seam().failNext(refused);
        if (fault == "storage")
            Storage::seam().failNext(refused);
        if (fault == "database held")
            Database::seam().setHolding(true);
        if (fault == "storage held")
            Storage::seam().setHolding(true);
        // Airplane mode makes the first storage look-up fail, so the reason is the storage look-up
        // message.
        if (fault == "airplane")
            platform::Connectivity::instance().setAirplaneMode(true);

        SheetSend send;
        // The held rows only end when a timeout fires, which needs the moving clock.
        const SheetSend::Outcome o = sendAndWait(send, r, uid_, "42", true);
        QVERIFY(!o.sent);
        QVERIFY2(o.message.contains(reason), qPrintable(o.message));
        QVERIFY(o.message.contains("Se guardó en el dispositivo"));
        QCOMPARE(folios(UploadQueue::records()), QStringList({ "JP0040", "JP0042" }));
        QCOMPARE(UploadQueue::records().last(), r);
        QCOMPARE(folios(PendingQueue::records()), QStringList({ "JP0040", "JP0042" }));
        QCOMPARE(QFile(r.URL_S).exists(), true);
        // The in-progress sheet is still cleared, because the sheet now lives in both queues.
        QVERIFY(InProgressSheet::load().isEmpty());
        // A failed send never moves the counter.
        QCOMPARE(counter(uid_), QVariant("41"));
        // `isSending` is false once `finished` has come, so a later send is accepted.
        QVERIFY(!send.isSending());
    }

    // The look-up before the upload answers anything but "nothing there" (the store closed, busy,
    // or offline): the name may hold another sheet's PDF, so nothing is recorded or uploaded and
    // the sheet waits in the queue.
    void aFailedLookUpReplacesNothing_data()
    {
        // The codes travel as int and are turned back into errors by `CloudError::make`.
        QTest::addColumn<int>("code");
        QTest::newRow("store not open") << int(CloudError::Unavailable);
        QTest::newRow("store busy") << int(CloudError::WriteFailed);
        QTest::newRow("no connection") << int(CloudError::NetworkError);
    }

    void aFailedLookUpReplacesNothing()
    {
        QFETCH(int, code);
        const Folio_S r = finishedSheet("JP0042");
        // Another sheet's PDF already sits under this sheet's storage name.
        storeForeignPdf(storagePath(r), "%PDF-1.4 ajeno");
        Storage::lookupSeam().failNext(CloudError::make(code, "injected by the test"));

        SheetSend send;
        const SheetSend::Outcome o = sendAndWait(send, r, uid_, "42");
        QVERIFY(!o.sent);
        QVERIFY2(o.message.contains("No se pudo consultar el almacenamiento."), qPrintable(o.message));
        // The other sheet's PDF is untouched.
        QCOMPARE(storedPdf(r), QByteArray("%PDF-1.4 ajeno"));
        QVERIFY(!serviceEntry(r).isValid());
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ r }));
        QVERIFY(QFile::exists(r.URL_S));
    }

    // Another device sends a sheet of the same equipment made in the same minute at the same
    // moment: one PDF takes the name, the other sheet moves on to the next minute; both are sent and
    // nothing is replaced.
    void twoDevicesPlacingOneNameAtOnce()
    {
        const Folio_S mine = finishedSheet("JP0001");
        const Folio_S theirs = finishedSheet("JP0002");
        OtherDevice other;
        SheetSend send;
        QSignalSpy finished(&send, &SheetSend::finished);
        SheetDelivery::Outcome theirOutcome;
        // The other device's delivery and this device's send, started in the callback, go after
        // the same name at once. The other device's result lands in `theirOutcome`.
        QVERIFY(placeOneNameAtOnce(
            other, theirs, uid_, [&] { QVERIFY(send.send(mine, uid_, "1")); }, &theirOutcome));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        const auto o = finished.first().first().value<SheetSend::Outcome>();
        QVERIFY2(o.sent, qPrintable(o.message));
        QVERIFY2(theirOutcome.sent(), qPrintable(theirOutcome.message));
        verifyBothPlaced(mine, theirs);
    }

    void aSecondPressWhileSendingIsRefused()
    {
        const Folio_S r = finishedSheet("JP0001");
        SheetSend send;
        QSignalSpy finished(&send, &SheetSend::finished);
        QVERIFY(send.send(r, uid_, "1"));
        // A second press while the first send runs returns false at once.
        QVERIFY(!send.send(r, uid_, "1"));
        QTRY_COMPARE(finished.size(), 1);
        // After the hosted work settles there is still only one outcome, so the refused press
        // started nothing.
        dbtest::settle();
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().value<SheetSend::Outcome>().sent);
        // The upload queue is absent, so the single send finished and nothing was queued.
        QVERIFY(!UploadQueue::isPresent());
    }

    void theCounterNeverMovesBack_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QVariant>("after");
        // A numeric stored counter ends as the larger of itself and next. A non-numeric or absent
        // one ends as next.
        QTest::newRow("higher stored") << QVariant("50") << "8" << QVariant("50");
        QTest::newRow("equal stored") << QVariant("8") << "8" << QVariant("8");
        QTest::newRow("lower stored") << QVariant("7") << "8" << QVariant("8");
        QTest::newRow("not a counter") << QVariant("siete") << "8" << QVariant("8");
        QTest::newRow("absent") << QVariant() << "8" << QVariant("8");
        // Past the bound: no number a device issued; it waits for an administrator, and no number
        // past the bound is ever stored.
        QTest::newRow("stored past the bound")
            << QVariant("99999999999999999999") << "8" << QVariant("99999999999999999999");
        // 1000000000 is past the bound, so it is not stored and 7 stays.
        QTest::newRow("next past the bound") << QVariant("7") << "1000000000" << QVariant("7");
    }

    void theCounterNeverMovesBack()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, next);
        QFETCH(QVariant, after);
        if (stored.isValid())
            dbtest::putHosted("/Users/" + uid_ + "/Folio", stored);
        SheetSend send;
        // The send succeeds in every row; only the counter differs.
        QVERIFY(sendAndWait(send, finishedSheet("JP0008"), uid_, next).sent);
        QCOMPARE(counter(uid_), after);
    }

    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs_data() { oneMinuteCases(); }
    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs()
    {
        const QList<Folio_S> sheets = oneMinuteSheets();
        SheetSend send;
        for (const Folio_S &r : sheets) {
            // The next counter is the folio's last character: "JP0003" gives "3".
            const SheetSend::Outcome o = sendAndWait(send, r, uid_, r.FolioDef_S.right(1));
            QVERIFY2(o.sent, qPrintable(o.message));
            // A successful send clears the sheet in progress, so one is written again before the
            // next send.
            sheetInProgress();
        }
        verifyOneMinuteSheets(sheets);
    }

    // Two devices of one technician, both last told the counter was 4, number JP0005 for one
    // equipment. The other device records its sheet first; this device's sheet replaces nothing, is
    // told as another sheet of the technician's own and waits in the pending list with its PDF.
    // The other device's sheet sent again (its upload lost the first time) is still taken.
    void aSecondDeviceOfTheSameTechnicianReplacesNothing()
    {
        // Both sheets carry folio JP0005 for SN-001 of Acme S.A.; they differ only in the last
        // argument to `finishedSheet`.
        Folio_S theirs = finishedSheet("JP0005", "SN-001", "Acme S.A.", 9);
        QVERIFY(platform::FileOps::writeFile(theirs.URL_S, "%PDF-1.4 JP0005, el otro dispositivo"));
        OtherDevice other;
        // The second delivery must also report sent, so a repeat of the same sheet is taken.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SheetDelivery::Outcome theirOutcome;
            QVERIFY(other.delivery.deliver(
                theirs, uid_, [&](const SheetDelivery::Outcome &o) { theirOutcome = o; }));
            QTRY_VERIFY2(theirOutcome.sent(), qPrintable(theirOutcome.message));
        }
        // The other device's entry is kept, to prove that this device's send leaves it as it was.
        const QVariant recorded = serviceEntry(theirs);

        const Folio_S mine = finishedSheet("JP0005", "SN-001", "Acme S.A.", 5);
        SheetSend send;
        const SheetSend::Outcome o = sendAndWait(send, mine, uid_, "5");
        QVERIFY(!o.sent);
        // `stayed` is false: the sheet left the in-progress state and went to the pending list.
        QVERIFY(!o.stayed);
        QVERIFY2(o.message.contains("Ya hay otra hoja tuya registrada con el folio JP0005 en este equipo"),
            qPrintable(o.message));
        QVERIFY(o.message.contains("Envíos pendientes"));
        QCOMPARE(serviceEntry(mine), recorded);
        QCOMPARE(storedPdf(theirs), QByteArray("%PDF-1.4 JP0005, el otro dispositivo"));
        QVERIFY(storedPdf(mine).isEmpty());
        QCOMPARE(PendingQueue::records(), QList<Folio_S>({ mine }));
        // The sheet is only in the pending list, not the upload queue, so it is not retried on its
        // own.
        QVERIFY(!UploadQueue::isPresent());
        QVERIFY(QFile::exists(mine.URL_S));
        // The company's count is "1": the refused sheet added nothing to it.
        QCOMPARE(dbtest::hosted("/Estadisticas/Empresa/Acme S:A:"), QVariant("1"));
    }

    // A sheet refused for good goes to the pending list; when the list cannot be written it goes
    // nowhere: nothing is cleared, its PDF stays, and the technician is told.
    void aRefusedSheetTheListCannotTakeStaysInProgress()
    {
        // With serial "SN.001", the send ends unsent and tries to move the sheet to the pending
        // list.
        const Folio_S r = finishedSheet("JP0042", "SN.001");
        // The next write of the pending list fails, so the sheet cannot be moved there.
        StoredQueue::failNextWrites(PendingQueue::Key);
        SheetSend send;
        const SheetSend::Outcome o = sendAndWait(send, r, uid_, "42");
        QVERIFY(!o.sent);
        // `stayed` is true, and the checks below confirm the in-progress data and the PDF are
        // kept.
        QVERIFY(o.stayed);
        QVERIFY2(o.message.contains("Tampoco se pudo guardar en Envíos pendientes"), qPrintable(o.message));
        QVERIFY(!platform::UserDefaults::standard().contains(PendingQueue::Key));
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(InProgressSheet::readText(InProgressSheet::Empresa), QStringLiteral("Acme S.A."));
        QVERIFY(QFile::exists(r.URL_S));
    }

    void offlineSaveQueuesAndClears()
    {
        const Folio_S r = finishedSheet("JP0005");
        // Saving offline queues the sheet and clears it without sending anything.
        SheetSend::saveOffline(r);
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ r }));
        QCOMPARE(PendingQueue::records(), QList<Folio_S>({ r }));
        QVERIFY(QFile::exists(r.URL_S));
        QVERIFY(InProgressSheet::load().isEmpty());
        // After the hosted work settles, nothing exists under /Servicio, so no send was started.
        dbtest::settle();
        QVERIFY(!dbtest::hosted("/Servicio").isValid());
    }
};

NUV_TEST_MAIN(TestSheetSend)
#include "tst_sheetsend.moc"
