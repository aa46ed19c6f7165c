#include "NuvTest.h"

#include "platform/store/PropertyList.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QFile>
#include <QRegularExpression>

using platform::PropertyList;
using platform::UserDefaults;

namespace {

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

QStringList folios(const QList<Folio_S> &records)
{
    QStringList out;
    for (const Folio_S &r : records)
        out << r.FolioDef_S;
    return out;
}

const QString asideKey = QStringLiteral("OfflineDictionary.unreadable-20190307-090500");

} // namespace

class TestOfflineQueues : public QObject
{
    Q_OBJECT

    UserDefaults &store = UserDefaults::standard();

    void restart()
    {
        QVERIFY(store.synchronize());
        store.reload();
    }

private Q_SLOTS:
    void init()
    {
        const QString tag
            = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
        nuvtest::freshDataDir(QLatin1String(QTest::currentTestFunction()) + tag);
        store.reset();
    }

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

    void appendsToAQueueWrittenByPlistlib()
    {
        QFile f(QStringLiteral(NUV_TEST_SOURCE_DIR "/servicesheet/model/queue_fixture.plist"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        store.setValue(UploadQueue::Key, f.readAll());
        UploadQueue::appendOffline(sheet("JP0014"));
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0012", "JP0013", "JP0014" }));
        QCOMPARE(UploadQueue::lastFolioNumber(), std::optional<QString>(QStringLiteral("0014")));
    }

    void afterSynchronisationThePendingListStartsAgain()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        UploadQueue::remove(); // the synchronisation uploaded everything
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0001", "JP0002" }));
        UploadQueue::appendOffline(sheet("JP0003"));
        QCOMPARE(folios(UploadQueue::records()), QStringList { "JP0003" });
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0003" });
    }

    void aDeletedPendingRecordComesBackWithTheNextSave()
    {
        UploadQueue::appendOffline(sheet("JP0001"));
        UploadQueue::appendOffline(sheet("JP0002"));
        QVERIFY(PendingQueue::removeAt(0));
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0002" });
        UploadQueue::appendOffline(sheet("JP0003"));
        QCOMPARE(folios(PendingQueue::records()), (QStringList { "JP0001", "JP0002", "JP0003" }));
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
        if (!removed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no record"));
        QCOMPARE(PendingQueue::removeAt(index), removed);
        QCOMPARE(folios(PendingQueue::records()), left);
        QCOMPARE(folios(UploadQueue::records()), (QStringList { "JP0001", "JP0002" })); // never touched
    }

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
        for (const auto &[key, value] : sheet("JP0009").encoded().value<PropertyList::OrderedDictionary>())
            missingHora.insert(key, value);
        missingHora.remove("Hora_S");
        QTest::newRow("damaged bytes") << QVariant(QByteArray("bplist00 not really"));
        QTest::newRow("a record lacking a key")
            << QVariant(PropertyList::encode(QVariantList { missingHora }).data);
        QTest::newRow("text instead of data") << QVariant(QStringLiteral("JP0009"));
        QTest::newRow("Boolean instead of data") << QVariant(true);
    }

    void undecodableQueueIsSetAsideBeforeTheNewOne()
    {
        QFETCH(QVariant, stored);
        store.setValue(UploadQueue::Key, stored);
        QCOMPARE(UploadQueue::read().state, StoredQueue::State::Unreadable);
        QVERIFY(UploadQueue::records().isEmpty());
        QCOMPARE(UploadQueue::lastFolioNumber(), std::nullopt);

        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("OfflineDictionary.*does not decode.*kept under.*unreadable"));
        UploadQueue::appendOffline(sheet("JP0010"));
        restart();
        QCOMPARE(store.object(asideKey), stored);
        QCOMPARE(folios(UploadQueue::records()), QStringList { "JP0010" });
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0010" });
    }

    void undecodablePendingListIsSetAsideToo()
    {
        store.setValue(PendingQueue::Key, QByteArray("garbage"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OfflinePend.*does not decode"));
        UploadQueue::appendOffline(sheet("JP0001"));
        QCOMPARE(store.object("OfflinePend.unreadable-20190307-090500"), QVariant(QByteArray("garbage")));
        QCOMPARE(folios(PendingQueue::records()), QStringList { "JP0001" });
    }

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

    void undecodableQueueIsNotDroppedByRemoval()
    {
        store.setValue(UploadQueue::Key, QByteArray("garbage"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not decode"));
        UploadQueue::remove();
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(store.object(asideKey), QVariant(QByteArray("garbage")));
    }

    void lastFolioNumber_data()
    {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("digits");
        QTest::newRow("prefix and four digits") << "JP0012"
                                                << "0012";
        QTest::newRow("accented prefix") << "ÁÑ0100"
                                         << "0100";
        QTest::newRow("digits scattered") << "A1-2 3b"
                                          << "123";
        QTest::newRow("no digits") << "JP"
                                   << "";
    }

    void lastFolioNumber()
    {
        QFETCH(QString, folio);
        QFETCH(QString, digits);
        QCOMPARE(UploadQueue::lastFolioNumber(), std::nullopt);
        UploadQueue::appendOffline(sheet("XX9999"));
        UploadQueue::appendOffline(sheet(folio));
        QCOMPARE(UploadQueue::lastFolioNumber(), std::optional<QString>(digits));
    }
};

NUV_TEST_MAIN(TestOfflineQueues)
#include "tst_offlinequeues.moc"
