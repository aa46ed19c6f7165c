#include "NuvTest.h"

#include "servicesheet/model/SendingTestSupport.h"

#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/UploadQueue.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace platform::cloud;
using namespace sendtest;

Q_DECLARE_METATYPE(QueueSync::Result)

// Ten thousand sheets kept offline are all synchronised: a run of its own, as it is long.
class TestQueueSyncVolume : public QObject
{
    Q_OBJECT

    QString uid_;

private Q_SLOTS:
    void init()
    {
        freshDevice();
        uid_ = signIn();
        QVERIFY(!uid_.isEmpty());
    }
    void cleanup() { tearDown(); }

    void tenThousandQueuedSheetsAreAllSent()
    {
        // Ten thousand sheets are tens of thousands of commits that each wait for the disk: where the
        // machine has memory-backed storage, the device and its hosted services live there.
        QTemporaryDir memory(QStringLiteral("/dev/shm/nuvapp-sync-XXXXXX"));
        const QByteArray dataRoot = qgetenv("NUVAPP_TEST_DATA_ROOT");
        const auto restoreRoot = qScopeGuard([&] { qputenv("NUVAPP_TEST_DATA_ROOT", dataRoot); });
        if (memory.isValid()) {
            qputenv("NUVAPP_TEST_DATA_ROOT", QFile::encodeName(memory.path()));
            tearDown();
            freshDevice();
            uid_ = signIn();
            QVERIFY(!uid_.isEmpty());
        }
        QList<Folio_S> kept;
        for (int i = 0; i < 10000; ++i)
            kept << atMinute(finishedSheet(QStringLiteral("JP%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("SN-%1").arg(i % 20)),
                QStringLiteral("%1:3:2019").arg(i / 1440 + 1),
                QStringLiteral("%1:%2").arg(i / 60 % 24).arg(i % 60));
        // Queued in one step: saving them one by one would rewrite the growing queue every time.
        StoredQueue::write(UploadQueue::Key, kept);
        QCOMPARE(UploadQueue::records().size(), kept.size());

        // The run is long but never stuck: every step answers, so the clock is left alone.
        QueueSync sync;
        QSignalSpy finished(&sync, &QueueSync::finished);
        QCOMPARE(sync.start(), QueueSync::Start::Started);
        // An event loop of its own, not one that naps between turns: ten thousand sheets take many.
        QVERIFY(finished.wait(20 * 60 * 1000));
        const auto result = finished.first().first().value<QueueSync::Result>();
        QVERIFY2(result.allSent(), qPrintable(result.message.left(500)));
        QCOMPARE(result.sent.size(), kept.size());
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(counter(uid_), QVariant(QString::number(kept.size())));
        for (const Folio_S &r : { kept.first(), kept.at(kept.size() / 2), kept.last() })
            QCOMPARE(pdfOpenedFromHistory(r), "%PDF-1.4 " + r.FolioDef_S.toUtf8());
    }
};

NUV_TEST_MAIN(TestQueueSyncVolume)
#include "tst_queuesyncvolume.moc"
