#include "NuvTest.h"

#include "servicesheet/model/SendingTestSupport.h"

#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/ServiceRecordWriter.h"
#include "servicesheet/model/UploadQueue.h"

#include <QSignalSpy>

using namespace platform::cloud;
using namespace sendtest;

Q_DECLARE_METATYPE(QueueSync::Result)

// The synchronisation of the upload queue: what leaves the queue (only what is stored, by
// identity), what stays and is named, how every run ends, and the counter.
class TestQueueSync : public QObject
{
    Q_OBJECT

    QString uid_;

    static QList<Folio_S> queue(const QList<Folio_S> &records)
    {
        for (const Folio_S &r : records)
            UploadQueue::appendOffline(r);
        return records;
    }

    // Runs the synchronisation to its end, moving the application clock when it waits.
    static QueueSync::Result run(QueueSync &sync, QList<int> *steps = nullptr)
    {
        QSignalSpy finished(&sync, &QueueSync::finished);
        QSignalSpy progress(&sync, &QueueSync::progress);
        if (sync.start() != QueueSync::Start::Started)
            return { {}, {}, {}, QStringLiteral("not started") };
        // Real time long enough for a loaded machine: moving the clock too early times out a step
        // that was only slow, and the case then tests a failure it did not ask for.
        for (int i = 0; i < 20 && finished.isEmpty(); ++i) {
            if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 2000))
                platform::Clock::advance(SheetDelivery::stepTimeoutMs);
        }
        if (steps) {
            for (const auto &args : progress)
                steps->append(args.first().toInt());
        }
        return finished.isEmpty() ? QueueSync::Result { {}, {}, {}, QStringLiteral("no end") }
                                  : finished.first().first().value<QueueSync::Result>();
    }

private Q_SLOTS:
    void init()
    {
        freshDevice();
        uid_ = signIn();
        QVERIFY(!uid_.isEmpty());
    }
    void cleanup() { tearDown(); }

    void severalSheetsForOneNewCompany()
    {
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "2");
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0003", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0004", "SN-002", "Acme S.A.", 2),
            finishedSheet("JP0005", "SN-001", "Acme S.A.", 3) });
        const QList<Folio_S> pending = PendingQueue::records();

        QueueSync sync;
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 33, 66, 100 }));
        QCOMPARE(result.sent.size(), 3);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        for (const Folio_S &r : sheets) {
            QCOMPARE(serviceEntry(r).toMap().value("Hora"), QVariant(r.Hora_S));
            QCOMPARE(storedPdf(r), "%PDF-1.4 " + r.FolioDef_S.toUtf8());
            QVERIFY(!QFile::exists(r.URL_S));
        }
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records(), pending); // the technician's list is not touched
        QCOMPARE(counter(uid_), QVariant("5"));
        QVERIFY(!sync.isRunning());
    }

    void aFailureInTheMiddleKeepsOnlyThatSheet_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("record refused") << "key"
                                        << "El nombre de la empresa no puede contener";
        QTest::newRow("upload refused") << "storage"
                                        << "No se pudo subir el PDF al almacenamiento.";
    }

    void aFailureInTheMiddleKeepsOnlyThatSheet()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "50");
        const Folio_S first = finishedSheet("JP0003", "SN-001", "Acme S.A.", 1);
        const Folio_S middle
            = finishedSheet("JP0004", "SN-002", fault == "key" ? "Acme/Norte" : "Acme S.A.", 2);
        const Folio_S last = finishedSheet("JP0005", "SN-001", "Acme S.A.", 3);
        queue({ first, middle, last });
        QueueSync sync;
        if (fault == "storage") {
            // The middle sheet's upload is the second call to the file store.
            connect(&sync, &QueueSync::progress, this, [](int value) {
                if (value == 33)
                    Storage::seam().failNext(
                        CloudError::make(CloudError::WriteFailed, "refused by the test"));
            });
        }
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 33, 66, 100 }));
        QCOMPARE(result.sent, QStringList({ "JP0003 (Acme S.A.)", "JP0005 (Acme S.A.)" }));
        QCOMPARE(result.failed.size(), 1);
        QVERIFY2(result.failed.first().startsWith(QueueSync::sheetName(middle) + ": " + reason),
            qPrintable(result.failed.first()));
        QVERIFY(result.message.contains(QueueSync::sheetName(middle)));
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ middle }));
        QVERIFY(QFile::exists(middle.URL_S));
        QVERIFY(!QFile::exists(first.URL_S) && !QFile::exists(last.URL_S));
        QCOMPARE(counter(uid_), QVariant("50")); // never moved back
    }

    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs_data() { oneMinuteCases(); }
    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs()
    {
        const QList<Folio_S> sheets = queue(oneMinuteSheets());
        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent.size(), 2);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        QVERIFY(!UploadQueue::isPresent());
        verifyOneMinuteSheets(sheets);
    }

    void aSheetSavedOfflineDuringTheRunStays()
    {
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0001", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0002", "SN-001", "Acme S.A.", 2) });
        const Folio_S during = finishedSheet("JP0003", "SN-009", "Bodegas", 3);
        QueueSync sync;
        connect(&sync, &QueueSync::progress, this, [&](int value) {
            if (value == 50)
                UploadQueue::appendOffline(during);
        });
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent.size(), 2);
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ during }));
        QVERIFY(!serviceEntry(during).isValid());
        QVERIFY(QFile::exists(during.URL_S));
    }

    void aSheetWhosePdfIsGoneIsRecordedNamedAndRemoved()
    {
        const Folio_S gone = finishedSheet("JP0001", "SN-001", "Acme S.A.", 1);
        const Folio_S kept = finishedSheet("JP0002", "SN-001", "Acme S.A.", 2);
        queue({ gone, kept });
        QVERIFY(QFile::remove(gone.URL_S));
        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.withoutPdf, QStringList({ "JP0001 (Acme S.A.)" }));
        QVERIFY(result.message.contains("JP0001 (Acme S.A.)"));
        QCOMPARE(result.sent, QStringList({ "JP0002 (Acme S.A.)" }));
        QVERIFY(serviceEntry(gone).isValid());
        QVERIFY(storedPdf(gone).isEmpty());
        QVERIFY(!UploadQueue::isPresent());
    }

    void aWriteThatNeverAnswersEndsTheRun()
    {
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0001", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0002", "SN-001", "Acme S.A.", 2) });
        Database::seam().setHolding(true);
        QueueSync sync;
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 50, 100 }));
        QCOMPARE(result.failed.size(), 2);
        QVERIFY(result.failed.first().endsWith("La base de datos no respondió a tiempo."));
        QCOMPARE(UploadQueue::records(), sheets);
        QVERIFY(!sync.isRunning());
        // The answers that come late change nothing about the queue.
        Database::seam().setHolding(false);
        Database::seam().release();
        dbtest::settle();
        QCOMPARE(UploadQueue::records(), sheets);
    }

    void runsThatCannotStart_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("queueAfter");
        QTest::newRow("nobody signed in") << "signed out" << int(QueueSync::Start::NotSignedIn) << true;
        QTest::newRow("no queue") << "none" << int(QueueSync::Start::NothingQueued) << false;
        QTest::newRow("empty array") << "empty" << int(QueueSync::Start::NothingQueued) << false;
        QTest::newRow("undecodable") << "garbage" << int(QueueSync::Start::Unreadable) << false;
    }

    void runsThatCannotStart()
    {
        QFETCH(QString, situation);
        QFETCH(int, start);
        QFETCH(bool, queueAfter);
        platform::UserDefaults &store = platform::UserDefaults::standard();
        if (situation == "signed out") {
            queue({ finishedSheet("JP0001") });
            QVERIFY(!Auth::auth().signOut());
        }
        if (situation == "empty")
            store.setValue(UploadQueue::Key, Folio_S::encodeArray({}));
        if (situation == "garbage")
            store.setValue(UploadQueue::Key, QByteArray("garbage"));

        QueueSync sync;
        QSignalSpy progress(&sync, &QueueSync::progress);
        QCOMPARE(int(sync.start()), start);
        QVERIFY(!QueueSync::messageFor(QueueSync::Start(start)).isEmpty());
        QCOMPARE(UploadQueue::isPresent(), queueAfter);
        QVERIFY(!sync.isRunning());
        dbtest::settle();
        QVERIFY(progress.isEmpty());
        if (situation == "garbage") {
            // Set aside where it can be recovered, not dropped.
            bool aside = false;
            for (const QString &key : store.keys())
                aside = aside || key.startsWith(UploadQueue::Key + ".unreadable-");
            QVERIFY(aside);
        }
        QVERIFY(!dbtest::hosted("/Servicio").isValid());
    }

    void aRunningSyncCannotStartAgain()
    {
        queue({ finishedSheet("JP0001") });
        QueueSync sync;
        QSignalSpy finished(&sync, &QueueSync::finished);
        QCOMPARE(sync.start(), QueueSync::Start::Started);
        QCOMPARE(sync.start(), QueueSync::Start::AlreadyRunning);
        QTRY_COMPARE(finished.size(), 1);
        dbtest::settle();
        QCOMPARE(finished.size(), 1);
    }

    void twoDevicesSynchronisingOneNewCompanyKeepBothEntries()
    {
        const Folio_S mine = finishedSheet("JP0001", "SN-001", "Acme S.A.", 1);
        queue({ mine });
        // The other device: its own client on the same backend, sending its sheet at the same time.
        Database otherDb(dbtest::otherDeviceOptions());
        ServiceRecordWriter otherWriter(&otherDb);
        SheetDelivery theirs(&otherWriter);
        const Folio_S their = finishedSheet("JP0002", "SN-002", "Acme S.A.", 2);
        bool theirsDone = false;
        QVERIFY(theirs.deliver(their, uid_, [&](const SheetDelivery::Outcome &o) { theirsDone = o.sent(); }));

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QTRY_VERIFY(theirsDone);
        QCOMPARE(result.sent.size(), 1);
        QVERIFY(serviceEntry(mine).isValid());
        QVERIFY(serviceEntry(their).isValid());
        QVERIFY(
            TreeValue::at(dbtest::hosted("/Servicio/Acme S:A:"), { "Informacion", "Direccion" }).isValid());
    }
};

NUV_TEST_MAIN(TestQueueSync)
#include "tst_queuesync.moc"
