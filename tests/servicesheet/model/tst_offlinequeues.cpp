/*
 * Exercises the two offline stores of service sheets: the upload queue, which holds sheets still
 * to be sent, and the pending list, which holds what the technician sees. Each test gets a fresh
 * data directory and an empty store from init. restart() flushes and reloads the store, so the
 * checks after it read what was persisted and not values held in memory. The tests cover
 * appending, removal by identity or by index, very large queues, and how an undecodable stored
 * value is moved to a separate key rather than lost.
 */
#include "NuvTest.h"

#include "platform/store/PropertyList.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

using platform::PropertyList;
using platform::UserDefaults;

namespace {

// Builds a complete sheet whose PDF path is derived from the file name, so a name "X" gives
// "/data/Documents/X.pdf". Two calls with the same folio and name give records that compare equal,
// which the record-level QCOMPAREs rely on.
Folio_S sheet(const QString &folio, const QString &fileName = QStringLiteral("NUV_7-3-2019_9-5"))
{
    Folio_S r;
    r.Filename = fileName;
    r.FolioDef_S = folio;
    r.URL_S = "/data/Documents/" + fileName + ".pdf";
    r.Empresa_S = "Acme S.A.";
    r.NumSerie_S = "SN-001";
    r.Preventivo_S = true;
    r.Fecha_S = "7:3:2019";
    r.Hora_S = "9:5";
    return r;
}

// Reduces records to their folios in stored order, so a wrong order or a missing sheet shows up as
// a readable string list.
QStringList folios(const QList<Folio_S> &records)
{
    QStringList out;
    for (const Folio_S &r : records)
        out << r.FolioDef_S;
    return out;
}

// Expected key for an undecodable upload queue once it is set aside. A second set-aside in the
// same test gets this key with "-2" appended.
const QString asideKey = QStringLiteral("OfflineDictionary.unreadable-20190307-090500");

} // namespace

class TestOfflineQueues : public QObject
{
    Q_OBJECT

    UserDefaults &store = UserDefaults::standard();

    // The flush must succeed before the reload. Otherwise the reload would discard the unflushed
    // writes and the checks would fail for the wrong reason.
    void restart()
    {
        QVERIFY(store.synchronize());
        store.reload();
    }

private Q_SLOTS:
    // Runs before every test function and every data row. Non-word characters in the tag become
    // underscores, so "folio matches, name differs" gives "folio_matches__name_differs", and each
    // row gets its own directory.
    void init()
    {
        const QString tag
            = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
        nuvtest::freshDataDir(QLatin1String(QTest::currentTestFunction()) + tag);
        store.reset();
    }

    // The first offline save writes both keys as encoded byte arrays, and each key decodes back to
    // the one sheet.
    void firstOfflineSaveFillsBothKeys()
    {
        QVERIFY(!UploadQueue::isPresent());
        UploadQueue::appendOffline(sheet("JP0001"));
        restart();
        QVERIFY(UploadQueue::isPresent());
        QCOMPARE(store.object(UploadQueue::Key).metaType().id(), QMetaType::QByteArray);
        QCOMPARE(store.object(PendingQueue::Key).metaType().id(), QMetaType::QByteArray);
        QCOMPARE(UploadQueue::records(), QList<Folio_S> { sheet("JP0001") });
        QCOMPARE(PendingQueue::records(), QList<Folio_S> { sheet("JP0001") });
    }

    // appendOffline returns the queue as stored. The newer sheet is placed after the older one in
    // both lists.
    void twoOfflineSavesInARowKeepBothNewerLast()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        const QList<Folio_S> stored = UploadQueue::appendOffline(sheet("JP0002", "NUV_7-3-2019_9-6"));
        QCOMPARE(folios(stored), (QStringList { "JP0001", "JP0002" }));
        restart();
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0001", "JP0002" }));
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0001", "JP0002" }));
        QCOMPARE(UploadQueue::records().last().Filename, QStringLiteral("NUV_7-3-2019_9-6"));
    }

    // The fixture must decode to JP0012 and JP0013. Appending keeps those records in front and
    // adds the new sheet at the end.
    void appendsToAQueueWrittenByPlistlib()
    {
        QFile f(QStringLiteral(NUV_TEST_SOURCE_DIR "/servicesheet/model/queue_fixture.plist"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        store.setValue(UploadQueue::Key, f.readAll());
        UploadQueue::appendOffline(sheet("JP0014"));
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0012", "JP0013", "JP0014" }));
    }

    // 9,999 records are built and one more is appended, for 10,000. The file name is derived from
    // the index: i = 125 gives hour 125 / 60 % 24 = 2 and minute 125 % 60 = 5.
    void tenThousandSheetsKeptOfflineReadBack()
    {
        QList<Folio_S> kept;
        for (int i = 1; i < 10000; ++i)
            kept << sheet(QStringLiteral("JP%1").arg(i, 4, 10, QLatin1Char('0')),
                QStringLiteral("NUV_7-3-2019_%1-%2").arg(i / 60 % 24).arg(i % 60));
        // Stored in one step each: saving them one by one would rewrite the growing queue every time.
        StoredQueue::write(UploadQueue::Key, kept);
        StoredQueue::write(PendingQueue::Key, kept);
        // The save says what it did in a line or two, not a line per sheet already queued.
        QLoggingCategory::setFilterRules(QStringLiteral("nuv.sheet.debug=true"));
        // Static, because only a capture-free lambda converts to the function pointer that
        // qInstallMessageHandler takes. It is reset on each run.
        static int sheetLines;
        sheetLines = 0;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &) {
                  if (qstrcmp(context.category, "nuv.sheet") == 0)
                      ++sheetLines;
              });
        QString error;
        UploadQueue::appendOffline(sheet("JP10000"), &error);
        // The previous handler and the filter rules are restored before any QVERIFY can return
        // early, so a failure cannot leave the counting handler installed for later tests.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(sheetLines <= 2, qPrintable(QString::number(sheetLines)));
        restart();
        QCOMPARE(UploadQueue::read().state, StoredQueue::State::Readable);
        const QList<Folio_S> queued = UploadQueue::records();
        QCOMPARE(queued.size(), 10000);
        QCOMPARE(queued.first(), kept.first());
        QCOMPARE(queued.last(), sheet("JP10000"));
        QCOMPARE(PendingQueue::records(), queued);
        // No key was set aside, which shows the large queue decoded normally after the reload.
        QCOMPARE(store.keys().filter("unreadable"), QStringList());
    }

    void aQueueTooLargeToReadBackRefusesTheSave()
    {
        // Sheets whose texts, one shared copy in the file, unfold to more than a reader takes once
        // the fourth is added.
        const QString address(20'000'000, QLatin1Char('a'));
        QStringList saved;
        for (int i = 1; i <= 3; ++i) {
            Folio_S r = sheet(QStringLiteral("JP000%1").arg(i), QStringLiteral("NUV_7-3-2019_9-%1").arg(i));
            r.Direccion_S = address;
            QString error;
            UploadQueue::appendOffline(r, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            saved << r.FolioDef_S;
        }
        Folio_S fourth = sheet("JP0004", "NUV_7-3-2019_9-4");
        fourth.Direccion_S = address;
        QString error;
        const QList<Folio_S> stored = UploadQueue::appendOffline(fourth, &error);
        // The refusal is reported through the error text, which names the three sheets already
        // queued. The returned list and both stored keys keep only the first three sheets, even
        // after a restart.
        QVERIFY2(error.startsWith("No se pudo guardar la hoja de servicio en el dispositivo: ya hay 3 hojas"),
            qPrintable(error));
        QCOMPARE(folios(stored), saved);
        restart();
        QCOMPARE(folios(UploadQueue::records()), saved);
        QCOMPARE(folios(PendingQueue::records()), saved);
        QCOMPARE(store.keys().filter("unreadable"), QStringList());
    }

    // remove() drops only the upload queue. The next save starts a new queue holding just JP0003,
    // while the pending list keeps growing.
    void afterSynchronisationThePendingListKeepsWhatItShowed()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        UploadQueue::remove(); // the synchronisation uploaded everything
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0001", "JP0002" }));
        UploadQueue::appendOffline(sheet("JP0003"));
        QCOMPARE(folios(UploadQueue::records()), QStringList { "JP0003" });
        // Documents not yet handed over are still listed.
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0001", "JP0002", "JP0003" }));
    }

    // Removing from the pending list leaves the upload queue intact, and later saves do not bring
    // the removed record back.
    void aDeletedPendingRecordStaysDeleted()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        QVERIFY(PendingQueue::removeAt(0));
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0002" });
        UploadQueue::appendOffline(sheet("JP0003"));
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0002", "JP0003" }));
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0001", "JP0002", "JP0003" }));
    }

    void sentSheetLeavesTheQueueByIdentity_data()
    {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("middle one") << "JP0002"
                                    << "NUV_7-3-2019_9-6" << true << QStringList { "JP0001", "JP0003" };
        // Same folio, another sheet's name (or the reverse): not this sheet.
        QTest::newRow("folio matches, name differs")
            << "JP0002"
            << "NUV_7-3-2019_9-5" << false << QStringList { "JP0001", "JP0002", "JP0003" };
        QTest::newRow("name matches, folio differs")
            << "JP0009"
            << "NUV_7-3-2019_9-6" << false << QStringList { "JP0001", "JP0002", "JP0003" };
    }

    // A queued sheet leaves only when both its folio and its file name match. The return value
    // counts the removals, and the pending list keeps all three sheets.
    void sentSheetLeavesTheQueueByIdentity()
    {
        QFETCH(QString, folio);
        QFETCH(QString, fileName);
        QFETCH(bool, removed);
        QFETCH(QStringList, left);
        UploadQueue::appendOffline(sheet("JP0001", "NUV_7-3-2019_9-5"));
        UploadQueue::appendOffline(sheet("JP0002", "NUV_7-3-2019_9-6"));
        UploadQueue::appendOffline(sheet("JP0003", "NUV_7-3-2019_9-7"));
        QCOMPARE(UploadQueue::removeSent({ sheet(folio, fileName) }), removed ? 1 : 0);
        QCOMPARE(folios(UploadQueue::records()), left);
        QCOMPARE(PendingQueue::records().size(), 3); // the pending list is the technician's
    }

    // Sent sheets may come in any order, and an unknown sheet such as JP0009 is not counted, so
    // the result is 2.
    void lastSentSheetRemovesTheValue()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        QCOMPARE(UploadQueue::removeSent({ sheet("JP0002"), sheet("JP0001"), sheet("JP0009") }), 2);
        // Once the queue is empty its key is removed entirely, and removing again returns 0.
        QVERIFY2(!UploadQueue::isPresent(), "an empty queue would still hold new sheets back");
        QCOMPARE(UploadQueue::removeSent({ sheet("JP0001") }), 0);
    }

    void pendingRemovalChecksItsIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << true << QStringList { "JP0002" };
        QTest::newRow("last") << 1 << true << QStringList { "JP0001" };
        QTest::newRow("negative") << -1 << false << QStringList { "JP0001", "JP0002" };
        QTest::newRow("past the end") << 2 << false << QStringList { "JP0001", "JP0002" };
    }

    void pendingRemovalChecksItsIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, removed);
        QFETCH(QStringList, left);
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        // The expected warning is registered only for refused indexes, because QTest fails a test
        // when an ignored message never appears.
        if (!removed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no record"));
        QCOMPARE(PendingQueue::removeAt(index), removed);
        QCOMPARE(folios(PendingQueue::records()), left);
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0001", "JP0002" })); // never touched
    }

    // Unlike the upload queue, the pending list keeps its key and holds a readable empty list
    // after its last record goes.
    void removingTheLastPendingRecordLeavesAnEmptyList()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        QVERIFY(PendingQueue::removeAt(0));
        QVERIFY(store.contains(PendingQueue::Key));
        QCOMPARE(PendingQueue::read().state, StoredQueue::State::Readable);
        QVERIFY(PendingQueue::records().isEmpty());
    }

    void undecodableQueueIsSetAsideBeforeTheNewOne_data()
    {
        QTest::addColumn<QVariant>("stored");
        QVariantMap missingHora;
        // Copies a valid record's encoded dictionary and then drops Hora_S, so the stored value is
        // well-formed except for one missing key.
        for (const auto &[key, value] : sheet("JP0009").encoded().value<PropertyList::OrderedDictionary>())
            missingHora.insert(key, value);
        missingHora.remove("Hora_S");
        QTest::newRow("damaged bytes") << QVariant(QByteArray("bplist00 not really"));
        QTest::newRow("a record lacking a key")
            << QVariant(PropertyList::encode(QVariantList { missingHora }).data);
        QTest::newRow("text instead of data") << QVariant(QStringLiteral("JP0009"));
        QTest::newRow("Boolean instead of data") << QVariant(true);
    }

    // Reading an undecodable value gives the Unreadable state and no records. The next save moves
    // the old value, unchanged, to the aside key, logs a warning naming both keys, and starts a
    // fresh queue.
    void undecodableQueueIsSetAsideBeforeTheNewOne()
    {
        QFETCH(QVariant, stored);
        store.setValue(UploadQueue::Key, stored);
        QCOMPARE(UploadQueue::read().state, StoredQueue::State::Unreadable);
        QVERIFY(UploadQueue::records().isEmpty());

        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("OfflineDictionary.*does not decode.*kept under.*unreadable"));
        UploadQueue::appendOffline(sheet("JP0010"));
        restart();
        QCOMPARE(store.object(asideKey), stored);
        QCOMPARE(folios(UploadQueue::records()), QStringList { "JP0010" });
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0010" });
    }

    // The pending list is set aside under its own key prefix in the same way.
    void undecodablePendingListIsSetAsideToo()
    {
        store.setValue(PendingQueue::Key, QByteArray("garbage"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OfflinePend.*does not decode"));
        UploadQueue::appendOffline(sheet("JP0001"));
        QCOMPARE(store.object("OfflinePend.unreadable-20190307-090500"), QVariant(QByteArray("garbage")));
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0001" });
    }

    // The second set-aside of the same key gets a numbered suffix, so it cannot overwrite the
    // first.
    void secondSetAsideGetsItsOwnKey()
    {
        store.setValue(UploadQueue::Key, QByteArray("first"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not decode"));
        UploadQueue::appendOffline(sheet("JP0001"));
        store.setValue(UploadQueue::Key, QByteArray("second"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not decode"));
        UploadQueue::appendOffline(sheet("JP0002"));
        QCOMPARE(store.object(asideKey), QVariant(QByteArray("first")));
        QCOMPARE(store.object(asideKey + "-2"), QVariant(QByteArray("second")));
    }

    // Removing an undecodable queue sets its value aside instead of deleting it.
    void undecodableQueueIsNotDroppedByRemoval()
    {
        store.setValue(UploadQueue::Key, QByteArray("garbage"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not decode"));
        UploadQueue::remove();
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(store.object(asideKey), QVariant(QByteArray("garbage")));
    }
};

NUV_TEST_MAIN(TestOfflineQueues)
#include "tst_offlinequeues.moc"
