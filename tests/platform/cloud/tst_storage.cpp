/*
 * Tests the cloud storage layer, which keeps uploads in a file store under the hosted folder and
 * returns file URLs for them. The put, putIfFree and address helpers start an asynchronous call
 * and return a shared record that its completion fills in, so each case polls the record's done
 * flag with QTRY_VERIFY while the event loop delivers the result. Before each case, init makes a
 * fresh data folder, turns airplane mode off and calls Storage::resetForTests. A folder-sync
 * observer writes snapshots into file-scope state, which lets one case check when a copy is synced
 * relative to when its record is written. The cases cover odd keys, replacement, uploads only to
 * free names, two concurrent writers, refusals, injected failures, dropped completions and
 * reference path arithmetic.
 */
#include "NuvTest.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Paths.h"
#include "platform/cloud/DataFetch.h"
#include "platform/cloud/Storage.h"
#include "platform/cloud/backend/FileStore.h"
#include "platform/files/FileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

using namespace platform;
using namespace platform::cloud;

namespace {

// Outcome of one upload, shared by the test and the completion lambda so that it outlives the
// helper that started the call. done stays false until the callback runs, which lets a case prove
// that the completion is asynchronous or was dropped.
struct Upload
{
    bool done = false;
    // Holds a value only on success; uploadIfFree checks has_value against whether the error code
    // is zero.
    std::optional<StorageMetadata> metadata;
    CloudError error;
};

// Outcome of one downloadURL call, filled the same way as Upload.
struct Address
{
    bool done = false;
    QUrl url;
    CloudError error;
};

// Writes contents into the documents folder and returns the path. If the file can't be opened, the
// path is still returned and the upload later finds nothing there.
QString localFile(const QString &name, const QByteArray &contents)
{
    const QString path = Paths::documentPath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(contents);
    return path;
}

// context is passed straight to putFile. completionDroppedWithItsContext deletes it before the
// callback runs and expects done to stay false.
std::shared_ptr<Upload> put(const StorageReference &ref, const QString &local, QObject *context = nullptr)
{
    auto u = std::make_shared<Upload>();
    ref.putFile(
        local,
        [u](const std::optional<StorageMetadata> &m, const CloudError &e) {
            u->done = true;
            u->metadata = m;
            u->error = e;
        },
        context);
    return u;
}

// Same as put, but through putFileIfFree and without a context object.
std::shared_ptr<Upload> putIfFree(const StorageReference &ref, const QString &local)
{
    auto u = std::make_shared<Upload>();
    ref.putFileIfFree(local, [u](const std::optional<StorageMetadata> &m, const CloudError &e) {
        u->done = true;
        u->metadata = m;
        u->error = e;
    });
    return u;
}

std::shared_ptr<Address> address(const StorageReference &ref)
{
    auto a = std::make_shared<Address>();
    ref.downloadURL([a](const QUrl &url, const CloudError &e) {
        a->done = true;
        a->url = url;
        a->error = e;
    });
    return a;
}

// Every file below root, relative to it.
QStringList filesUnder(const QString &root)
{
    QStringList out;
    // Hidden is included so that dotfiles left beside stored copies are also counted.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // Sorted so that two listings of the same tree come out in the same order.
    out.sort();
    return out;
}

// What the file store's folder held each time it was synced, and whether the upload's record was
// there yet.
struct StorageSync
{
    QStringList copies;
    bool recorded = false;
};
// Hosted folder whose storage subfolder the observer watches; it must be set before the observer
// is installed.
QString watchedStore;
// One entry for each sync of the watched storage folder; the case clears it before it starts.
QList<StorageSync> storageSyncs;

// Called by FileWriter for every folder it syncs. Any folder other than <watchedStore>/storage is
// ignored.
void recordStorageSync(const QString &folder)
{
    if (folder != watchedStore + QStringLiteral("/storage"))
        return;
    // A second store on the same folder reads the record as it is at the moment of the sync. In
    // this code a false return from locate means the record was found, so recorded is true only
    // when it already exists.
    FileStore probe(watchedStore);
    storageSyncs.append(
        { QDir(folder).entryList(QDir::Files), !probe.locate(QStringLiteral("Acme/SN1/NUV_1"), nullptr) });
}

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The data folder sits one level below "case", which gives roundTripWithOddNames a parent
        // folder it can watch for files written outside the data folder.
        nuvtest::freshDataDir(QStringLiteral("case/data"));
        Connectivity::instance().setAirplaneMode(false);
        Storage::resetForTests();
    }

    // Each row pairs a key with the path that the metadata must report. Only empty segments are
    // dropped, so "//Acme//SN 1/" is stored as "Acme/SN 1", while "..", "." and drive letters stay
    // as literal key text.
    void roundTripWithOddNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::newRow("sheet path") << "Acme S.A./SN 1/NUV_7-3-2019_9-5"
                                    << "Acme S.A./SN 1/NUV_7-3-2019_9-5";
        QTest::newRow("climbs out") << "../../../escape.pdf"
                                    << "../../../escape.pdf";
        QTest::newRow("climbs inside") << "Acme/../../NUV_1"
                                       << "Acme/../../NUV_1";
        QTest::newRow("dot segments") << "./././."
                                      << "./././.";
        QTest::newRow("drive and colons") << "C:\\Windows:NUV_1"
                                          << "C:\\Windows:NUV_1";
        QTest::newRow("empty segments") << "//Acme//SN 1/"
                                        << "Acme/SN 1";
        QTest::newRow("accents") << "Compañía Ñandú/Número 7/NUV_1"
                                 << "Compañía Ñandú/Número 7/NUV_1";
    }

    void roundTripWithOddNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        const QString dataDir = Paths::dataDir();
        const QString outside = QFileInfo(dataDir).absolutePath();
        // Snapshot taken before the upload, so that any file written during it shows in the count
        // comparison below.
        const QStringList outsideBefore = filesUnder(outside);
        // The contents embed the key, so each row stores different bytes.
        const QByteArray contents = "%PDF-1.4 " + path.toUtf8();
        const QString local = localFile(QStringLiteral("sheet.pdf"), contents);

        // The upload addresses the key through child() and the lookup below through
        // reference(path), so both forms must resolve to the same record.
        auto u = put(Storage::storage().reference().child(path), local);
        // The completion must not run inside putFile itself.
        QVERIFY(!u->done);
        QTRY_VERIFY(u->done);
        QCOMPARE(u->error.code, int(CloudError::None));
        QCOMPARE(u->metadata->path, stored);
        QCOMPARE(u->metadata->size, contents.size());
        // The stored update time must equal the test's start time in UTC.
        QCOMPARE(u->metadata->updated, nuvtest::startTime().toUTC());

        // The caller may delete its file at once; the store has its own copy.
        QVERIFY(QFile::remove(local));
        auto a = address(Storage::storage().reference(path));
        QVERIFY(!a->done);
        QTRY_VERIFY(a->done);
        QCOMPARE(a->error.code, int(CloudError::None));
        QCOMPARE(a->url.scheme(), QStringLiteral("file"));
        const QString blob = a->url.toLocalFile();
        QVERIFY2(blob.startsWith(Paths::hostedDir() + QStringLiteral("/storage/")), qPrintable(blob));
        // The stored copy must carry no write permission for owner, group or others.
        QVERIFY(!(QFileInfo(blob).permissions()
            & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));

        CloudError fetchError;
        QCOMPARE(DataFetch::contentsOf(a->url, &fetchError), contents);
        QVERIFY(!fetchError);

        // Nothing was written anywhere but the store: no file named after the key, in or out.
        QCOMPARE(filesUnder(outside).size(), outsideBefore.size() + filesUnder(dataDir).size());
        // The count check above means that every file added under the parent lies in the data
        // folder. For example, with 3 files there before and 2 in the data folder now, the parent
        // must hold exactly 5. This loop then pins those files to hosted/storage.
        for (const QString &f : filesUnder(dataDir))
            QVERIFY2(f.startsWith(QStringLiteral("hosted/storage")), qPrintable(f));
    }

    // Storing a second file under the same key replaces the first. Exactly one copy must remain,
    // and the lookup must serve the newer bytes.
    void replacementServesTheNewestAndKeepsOneCopy()
    {
        const StorageReference ref = Storage::storage().reference(QStringLiteral("Acme/SN1/NUV_1"));
        auto first = put(ref, localFile(QStringLiteral("a.pdf"), "first"));
        QTRY_VERIFY(first->done);
        auto second = put(ref, localFile(QStringLiteral("b.pdf"), "second version"));
        QTRY_VERIFY(second->done);
        QCOMPARE(second->error.code, int(CloudError::None));

        auto a = address(ref);
        QTRY_VERIFY(a->done);
        QCOMPARE(DataFetch::contentsOf(a->url), QByteArray("second version"));
        const QStringList blobs
            = QDir(Paths::hostedDir() + QStringLiteral("/storage")).entryList(QDir::Files);
        QCOMPARE(blobs.size(), 1);
    }

    // A stored copy is on the disk, synced into its folder, before its record is written: after a
    // power cut no record leads to a copy that came back empty or gone.
    void theCopyIsSyncedBeforeItIsRecorded()
    {
        watchedStore = Paths::hostedDir();
        storageSyncs.clear();
        // The observer is installed only around this one upload and removed before the assertions,
        // so later syncs add no entries.
        FileWriter::observeFolderSyncs(recordStorageSync);
        const StorageReference ref = Storage::storage().reference(QStringLiteral("Acme/SN1/NUV_1"));
        auto u = put(ref, localFile(QStringLiteral("a.pdf"), "%PDF-1.4 hoja"));
        QTRY_VERIFY(u->done);
        FileWriter::observeFolderSyncs(nullptr);
        QCOMPARE(u->error.code, int(CloudError::None));
        StoredFile stored;
        QVERIFY(!FileStore(watchedStore).locate(QStringLiteral("Acme/SN1/NUV_1"), &stored));
        // Exactly one sync of the storage folder happens during the upload. It must already list
        // only the new copy, and the record must not exist yet.
        QCOMPARE(storageSyncs.size(), 1);
        QCOMPARE(storageSyncs.first().copies, QStringList { QFileInfo(stored.blobPath).fileName() });
        QVERIFY(!storageSyncs.first().recorded);
    }

    // An upload made only where the name is free takes the place of nothing but the same document.
    void uploadIfFree_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("after");
        // An empty before means no earlier upload is made. In every row exactly one copy must be
        // left at the end.
        QTest::newRow("nothing stored") << "" << 0 << QByteArray("mine");
        QTest::newRow("the same document") << "mine" << 0 << QByteArray("mine");
        QTest::newRow("another file") << "theirs" << int(CloudError::Conflict) << QByteArray("theirs");
        // The record exists but its copy was deleted, so the name counts as free and the new
        // upload is taken.
        QTest::newRow("a file whose copy is gone") << "gone" << 0 << QByteArray("mine");
    }

    void uploadIfFree()
    {
        QFETCH(QString, before);
        QFETCH(int, code);
        QFETCH(QByteArray, after);
        const StorageReference ref = Storage::storage().reference(QStringLiteral("Acme/SN1/NUV_1"));
        const QString blobs = Paths::hostedDir() + QStringLiteral("/storage");
        if (!before.isEmpty()) {
            auto earlier = put(ref, localFile(QStringLiteral("before.pdf"), before.toUtf8()));
            QTRY_VERIFY(earlier->done);
        }
        if (before == QLatin1String("gone")) {
            for (const QString &blob : QDir(blobs).entryList(QDir::Files))
                QVERIFY(QDir(blobs).remove(blob));
        }

        auto u = putIfFree(ref, localFile(QStringLiteral("mine.pdf"), "mine"));
        QTRY_VERIFY(u->done);
        QCOMPARE(u->error.code, code);
        // Metadata is delivered only when the upload is accepted.
        QCOMPARE(u->metadata.has_value(), code == 0);
        auto a = address(ref);
        QTRY_VERIFY(a->done);
        QCOMPARE(DataFetch::contentsOf(a->url), after);
        // A refused upload leaves no copy of its own behind.
        QCOMPARE(QDir(blobs).entryList(QDir::Files).size(), 1);
    }

    // Two devices on one hosted folder, each with its own connection, uploading different files to
    // the same free names at the same time: each name ends with exactly one of the two files, and
    // the upload told it succeeded is the one stored.
    void twoWritersPlacingOneNameAtOnce()
    {
        // Both threads try the same 40 names in the same order, each with its own store and file.
        constexpr int names = 40;
        const QString hostedDir = Paths::hostedDir();
        // One timestamp is shared by both writers, so the two copies differ only in contents.
        const QDateTime now = Clock::now();
        // Each thread gets its own list through won, so the two lists are never written by both
        // threads. As with locate, a false return from put means success, so a list holds the
        // names its thread was told it placed.
        const auto writer = [&](const QString &local, QList<int> *won) {
            return QThread::create([=] {
                FileStore store(hostedDir);
                for (int i = 0; i < names; ++i) {
                    if (!store.put(local, QStringLiteral("Acme/SN1/NUV_%1").arg(i), now, nullptr,
                            FileStore::Replace::SameContentsOnly))
                        won->append(i);
                }
            });
        };
        QList<int> mineWon;
        QList<int> theirsWon;
        std::unique_ptr<QThread> mine(writer(localFile(QStringLiteral("mine.pdf"), "mine"), &mineWon));
        std::unique_ptr<QThread> theirs(
            writer(localFile(QStringLiteral("theirs.pdf"), "theirs"), &theirsWon));
        mine->start();
        theirs->start();
        // Each thread gets up to 60 seconds. A timeout fails the case instead of hanging it.
        QVERIFY(mine->wait(60000) && theirs->wait(60000));

        FileStore store(hostedDir);
        for (int i = 0; i < names; ++i) {
            QByteArray stored;
            QVERIFY(!store.read(QStringLiteral("Acme/SN1/NUV_%1").arg(i), &stored));
            // Exactly one of the two writers must have been told that it won name i, and the
            // stored bytes must be that writer's.
            QVERIFY2(mineWon.contains(i) != theirsWon.contains(i), qPrintable(QString::number(i)));
            QCOMPARE(stored, QByteArray(mineWon.contains(i) ? "mine" : "theirs"));
        }
        // 40 copies, one per name, means no loser's copy was left behind.
        QCOMPARE(QDir(hostedDir + QStringLiteral("/storage")).entryList(QDir::Files).size(), names);
    }

    // Keys that differ only in the folder part must not share a copy.
    void sameNameUnderOtherFoldersStaysApart()
    {
        auto one = put(Storage::storage().reference(QStringLiteral("A/S/NUV_1")), localFile("1.pdf", "one"));
        auto two = put(Storage::storage().reference(QStringLiteral("A/S2/NUV_1")), localFile("2.pdf", "two"));
        QTRY_VERIFY(one->done && two->done);
        auto a = address(Storage::storage().reference(QStringLiteral("A/S/NUV_1")));
        QTRY_VERIFY(a->done);
        QCOMPARE(DataFetch::contentsOf(a->url), QByteArray("one"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("localExists");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("uploadCode");
        QTest::addColumn<int>("addressCode");
        // An uploadCode of 0 means the row skips the upload and only looks the key up.
        QTest::newRow("never stored") << "Acme/SN1/NUV_9" << true << false << 0 << int(CloudError::NotFound);
        QTest::newRow("missing local file")
            << "Acme/SN1/NUV_9" << false << false << int(CloudError::NotFound) << int(CloudError::NotFound);
        // "//" has no segments once empty ones are dropped, so both the upload and the lookup are
        // refused with InvalidPath.
        QTest::newRow("root") << "//" << true << false << int(CloudError::InvalidPath)
                              << int(CloudError::InvalidPath);
        // With airplane mode on, both calls fail with NetworkError before anything is stored.
        QTest::newRow("airplane mode") << "Acme/SN1/NUV_9" << true << true << int(CloudError::NetworkError)
                                       << int(CloudError::NetworkError);
    }

    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(bool, localExists);
        QFETCH(bool, offline);
        QFETCH(int, uploadCode);
        QFETCH(int, addressCode);
        const QString local = localExists ? localFile(QStringLiteral("x.pdf"), "x")
                                          : Paths::documentPath(QStringLiteral("gone.pdf"));
        Connectivity::instance().setAirplaneMode(offline);
        const StorageReference ref = Storage::storage().reference(path);
        if (uploadCode) {
            auto u = put(ref, local);
            QTRY_VERIFY(u->done);
            QCOMPARE(u->error.code, uploadCode);
            QVERIFY(!u->metadata);
        }
        auto a = address(ref);
        QTRY_VERIFY(a->done);
        QCOMPARE(a->error.code, addressCode);
        // Every refusal leaves the URL empty.
        QVERIFY(a->url.isEmpty());
    }

    // A record whose copy was deleted from disk reads as NotFound, not as a URL to a missing file.
    void copyGoneFromDiskIsNotFound()
    {
        const StorageReference ref = Storage::storage().reference(QStringLiteral("Acme/SN1/NUV_1"));
        auto u = put(ref, localFile(QStringLiteral("a.pdf"), "pdf"));
        QTRY_VERIFY(u->done);
        QDir storage(Paths::hostedDir() + QStringLiteral("/storage"));
        for (const QString &blob : storage.entryList(QDir::Files))
            QVERIFY(storage.remove(blob));
        auto a = address(ref);
        QTRY_VERIFY(a->done);
        QCOMPARE(a->error.code, int(CloudError::NotFound));
    }

    void dataFetch_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file")
            << QUrl::fromLocalFile(QStringLiteral("/nonexistent/NUV_1")) << int(CloudError::NotFound);
        // A directory reads as NotFound, like a missing file, while a non-file URL or an empty one
        // is InvalidPath.
        QTest::newRow("a directory") << QUrl::fromLocalFile(QDir::tempPath()) << int(CloudError::NotFound);
        QTest::newRow("web address") << QUrl(QStringLiteral("https://example.invalid/NUV_1"))
                                     << int(CloudError::InvalidPath);
        QTest::newRow("empty") << QUrl() << int(CloudError::InvalidPath);
    }

    void dataFetch()
    {
        QFETCH(QUrl, url);
        QFETCH(int, code);
        CloudError error;
        QVERIFY(DataFetch::contentsOf(url, &error).isEmpty());
        QCOMPARE(error.code, code);
    }

    void seamFailsHoldsAndCounts()
    {
        const StorageReference ref = Storage::storage().reference(QStringLiteral("Acme/SN1/NUV_1"));
        const QString local = localFile(QStringLiteral("a.pdf"), "pdf");
        // Only the next call fails. The lookup that follows must find no record from the failed
        // upload.
        Storage::seam().failNext(CloudError::make(CloudError::WriteFailed, QStringLiteral("injected")));
        auto failed = put(ref, local);
        QTRY_VERIFY(failed->done);
        QCOMPARE(failed->error.code, int(CloudError::WriteFailed));
        auto missing = address(ref);
        QTRY_VERIFY(missing->done);
        QCOMPARE(missing->error.code, int(CloudError::NotFound));

        // While holding, the upload stays pending and is counted in heldCount.
        Storage::seam().setHolding(true);
        auto held = put(ref, local);
        QTRY_COMPARE(Storage::seam().heldCount(), 1);
        QVERIFY(!held->done);
        Storage::seam().setHolding(false);
        // Releasing the hold completes the pending upload at once, with no wait, so done is
        // checked directly.
        QVERIFY(held->done);
        QCOMPARE(held->error.code, int(CloudError::None));
        // Three calls reached the seam: the failed upload, the lookup and the held upload.
        QCOMPARE(Storage::seam().calls(), 3);
    }

    void completionDroppedWithItsContext()
    {
        auto *screen = new QObject;
        auto u = put(Storage::storage().reference(QStringLiteral("A/B/C")), localFile("c.pdf", "c"), screen);
        delete screen;
        // Events are pumped twice, and the callback must still not have run once its context is
        // gone.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!u->done);
        // Dropping the completion does not cancel the upload; the key is stored anyway.
        auto a = address(Storage::storage().reference(QStringLiteral("A/B/C")));
        QTRY_VERIFY(a->done);
        QCOMPARE(a->error.code, int(CloudError::None));
    }

    void references_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        // An empty base is the root. A top-level key therefore has an empty parent.
        QTest::newRow("from root") << ""
                                   << "Acme S.A."
                                   << "Acme S.A."
                                   << "Acme S.A."
                                   << "";
        QTest::newRow("nested child") << "Acme S.A."
                                      << "SN 1/NUV_7-3-2019_9-5"
                                      << "Acme S.A./SN 1/NUV_7-3-2019_9-5"
                                      << "NUV_7-3-2019_9-5"
                                      << "Acme S.A./SN 1";
        // An empty child returns the base itself, so its parent is the root.
        QTest::newRow("empty child") << "Acme"
                                     << ""
                                     << "Acme"
                                     << "Acme"
                                     << "";
        // ".." is kept as a literal key segment, so its name is ".." and its parent is "Acme".
        QTest::newRow("dot dot is a key") << "Acme"
                                          << ".."
                                          << "Acme/.."
                                          << ".."
                                          << "Acme";
    }

    void references()
    {
        QFETCH(QString, base);
        QFETCH(QString, child);
        QFETCH(QString, full);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        const StorageReference ref = Storage::storage().reference(base).child(child);
        QCOMPARE(ref.fullPath(), full);
        QCOMPARE(ref.name(), name);
        QCOMPARE(ref.parent().fullPath(), parent);
    }
};

NUV_TEST_MAIN(TestStorage)
#include "tst_storage.moc"
