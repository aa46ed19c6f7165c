/*
 * Tests DocumentDownload, which takes candidate storage paths for a sheet, saves the first stored
 * one as its local copy and emits finished with a Result. Some tests swap in a fetcher that holds
 * its first read on a semaphore, so the test knows that read is under way. While it is held, the
 * test either advances the clock past the timeout or starts a newer request. cleanup releases
 * every held read and waits for the thread pool, so no late worker reaches a later case.
 */
#include "NuvTest.h"

#include "documents/DocumentFixture.h"
#include "documents/model/DocumentDownload.h"
#include "documents/model/DocumentLocation.h"
#include "platform/app/Connectivity.h"
#include "platform/cloud/DataFetch.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <atomic>
#include <memory>

using platform::cloud::CloudError;
using Outcome = DocumentDownload::Outcome;

namespace {

// gate is released by readsFinished to let the held read go on; reached is released once by the
// held read when it begins.
QSemaphore gate;
QSemaphore reached;

// Reads as the platform does, except that the first read says it has begun (through `reached`) and
// then waits for the gate, so a test knows that read is on its way without guessing from the thread
// pool. (The store hands out addresses of its own, which do not name the stored path.)
DocumentDownload::Fetcher holdingTheFirstRead()
{
    // The flag is shared by every copy of the returned function, and exchange(false) yields true
    // only once, so exactly one read is held.
    auto first = std::make_shared<std::atomic_bool>(true);
    return [first](const QUrl &url, CloudError *error) {
        if (first->exchange(false)) {
            reached.release();
            gate.acquire();
        }
        // The held read, once the gate opens, and every later read go to the real platform fetch.
        return platform::cloud::DataFetch::contentsOf(url, error);
    };
}

// Waits until the held read has begun on its worker: the worker starts only once the store has
// handed out the address, which takes the event loop.
bool heldReadBegan()
{
    // tryAcquire takes the single permit the held read released; the wait is bounded at 60
    // seconds.
    return QTest::qWaitFor([] { return reached.tryAcquire(); }, 60000);
}

// Every read released and finished, so nothing of one case reaches the next.
bool readsFinished()
{
    // A hundred permits free any held read. After the pool is done, leftover permits of both
    // semaphores are drained so the next case starts at zero.
    gate.release(100);
    const bool done = QThreadPool::globalInstance()->waitForDone(60000);
    gate.acquire(gate.available());
    reached.acquire(reached.available());
    return done;
}

QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DocumentDownload::Result only(QSignalSpy &spy)
{
    // A default Result when the signal did not fire exactly once, so the comparisons fail instead
    // of indexing past the spy's list.
    return spy.size() == 1 ? spy.at(0).at(0).value<DocumentDownload::Result>() : DocumentDownload::Result {};
}

} // namespace

// Fetching a stored sheet into its local copy: which path answers, what each failure is called,
// and that only the latest request is ever answered.
class TestDocumentDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Result crosses QSignalSpy inside a QVariant, which needs its metatype registered.
    void initTestCase() { qRegisterMetaType<DocumentDownload::Result>(); }

    void init()
    {
        nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        platform::cloud::Storage::resetForTests();
        platform::Connectivity::instance().setAirplaneMode(false);
        // An empty fetcher brings back the platform read.
        DocumentDownload::setFetcherForTests({});
    }

    void cleanup()
    {
        QVERIFY(readsFinished());
        DocumentDownload::setFetcherForTests({});
    }

    void answersWithTheFirstStoredCandidate_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("answered");
        QTest::newRow("stored") << QStringList { "Acme S.A./SN1/NUV_1" }
                                << QStringList { "Acme S.A./SN1/NUV_1", "Acme S:A:/SN1/NUV_1" }
                                << int(Outcome::Saved) << "Acme S.A./SN1/NUV_1";
        // The dotted first candidate is not stored, so the answer is the second, colon form,
        // showing candidates are tried in order.
        QTest::newRow("name with a colon") << QStringList { "Taller 3:15/SN1/NUV_1" }
                                           << QStringList { "Taller 3.15/SN1/NUV_1", "Taller 3:15/SN1/NUV_1" }
                                           << int(Outcome::Saved) << "Taller 3:15/SN1/NUV_1";
        // With nothing stored, the reported path is the first candidate and no local path is
        // given.
        QTest::newRow("not stored") << QStringList {} << QStringList { "Acme/SN1/NUV_1", "Acme/SN1/NUV_2" }
                                    << int(Outcome::NotStored) << "Acme/SN1/NUV_1";
    }
    void answersWithTheFirstStoredCandidate()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, candidates);
        QFETCH(int, outcome);
        QFETCH(QString, answered);
        for (const QString &path : stored)
            QVERIFY(docfixture::storePdf(path, path));

        DocumentDownload download;
        QSignalSpy spy(&download, &DocumentDownload::finished);
        download.start(candidates);
        QTRY_COMPARE(spy.size(), 1);
        const DocumentDownload::Result r = only(spy);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.storagePath, answered);
        QVERIFY(!download.isRunning());
        if (r.outcome == Outcome::Saved) {
            QCOMPARE(r.localPath, localCopyPath(answered));
            QVERIFY(fileContents(r.localPath).startsWith("%PDF"));
        } else {
            QVERIFY(r.localPath.isEmpty());
        }
    }

    void failuresAreNamedAndWriteNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("outcome");
        QTest::newRow("no connection") << "airplane" << int(Outcome::Unavailable);
        QTest::newRow("content unreadable") << "fetch" << int(Outcome::FetchFailed);
        QTest::newRow("local write fails") << "write" << int(Outcome::SaveFailed);
        // A read that never answers is reported as FetchFailed, the same as unreadable content.
        QTest::newRow("no answer in time") << "timeout" << int(Outcome::FetchFailed);
    }
    void failuresAreNamedAndWriteNothing()
    {
        QFETCH(QString, failure);
        QFETCH(int, outcome);
        const QString path = "Acme/SN1/NUV_1";
        QVERIFY(docfixture::storePdf(path, "uno"));
        if (failure == "airplane")
            platform::Connectivity::instance().setAirplaneMode(true);
        if (failure == "fetch")
            DocumentDownload::setFetcherForTests([](const QUrl &, CloudError *e) {
                *e = CloudError::make(CloudError::NotFound, "gone");
                return QByteArray();
            });
        if (failure == "write")
            platform::FileOps::failNext(platform::FileOps::Op::Write);
        if (failure == "timeout")
            DocumentDownload::setFetcherForTests(holdingTheFirstRead());

        DocumentDownload download;
        QSignalSpy spy(&download, &DocumentDownload::finished);
        download.start({ path });
        // With the read held, nothing has been answered and the download still runs. Advancing the
        // test clock by timeoutMs must end it.
        if (failure == "timeout") {
            QVERIFY(heldReadBegan());
            QCOMPARE(spy.size(), 0);
            QVERIFY(download.isRunning());
            platform::Clock::advance(DocumentDownload::timeoutMs);
        }
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(int(only(spy).outcome), outcome);
        // Once the held read finishes, its late answer must neither emit a second signal nor write
        // the local copy.
        QVERIFY(readsFinished());
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);
        QVERIFY(!QFile::exists(localCopyPath(path)));
    }

    void anOlderAnswerNeverReplacesANewerOne()
    {
        QVERIFY(docfixture::storePdf("Acme/SN1/NUV_1", "primero"));
        QVERIFY(docfixture::storePdf("Beta/SN2/NUV_2", "segundo"));
        DocumentDownload::setFetcherForTests(holdingTheFirstRead());

        DocumentDownload download;
        QSignalSpy spy(&download, &DocumentDownload::finished);
        const quint64 first = download.start({ "Acme/SN1/NUV_1" });
        QVERIFY(heldReadBegan());
        // Starting again while the first read is held gives a larger request number and supersedes
        // it. The single answer must belong to the second request.
        const quint64 second = download.start({ "Beta/SN2/NUV_2" });
        QVERIFY(second > first);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(only(spy).request, second);
        QCOMPARE(only(spy).storagePath, QString("Beta/SN2/NUV_2"));

        QVERIFY(readsFinished());
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);
        // The superseded request's file is never written, even after its read has finished.
        QVERIFY(!QFile::exists(localCopyPath("Acme/SN1/NUV_1")));
    }
};

NUV_TEST_MAIN(TestDocumentDownload)
#include "tst_documentdownload.moc"
