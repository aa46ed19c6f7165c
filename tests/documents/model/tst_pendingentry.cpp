/*
 * Tests how a sheet is taken off the stored pending list by what it is rather than where it was.
 * `PendingEntry::of` keeps a record's file name, rebuilt from its date and time, and its storage
 * path. `removePendingEntry` takes an entry and a position hint and removes the matching record
 * even when it has moved or the hint is wrong. It returns false and leaves the list as it was when
 * the sheet is gone or the stored list cannot be read.
 */
#include "NuvTest.h"

#include "documents/DocumentFixture.h"
#include "documents/model/PendingEntry.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"

using docfixture::pending;

// Taking a sheet off the stored pending list by what it is, whatever its position now.
class TestPendingEntry : public QObject
{
    Q_OBJECT

    const QList<Folio_S> four { pending("Acme S.A.", "SN1", "7:3:2019", "9:5"),
        pending("Beta", "SN2", "7:3:2019", "9:6"), pending("Gamma", "SN3", "8:3:2019", "10:0"),
        pending("Delta", "SN4", "9:3:2019", "11:15") };

private Q_SLOTS:
    // Each test starts from the same four stored records, whatever the previous test removed.
    void init() { PendingQueue::store(four); }

    void identityAndPath()
    {
        const PendingEntry e = PendingEntry::of(four.at(0));
        QCOMPARE(e.fileName, QString("NUV_7-3-2019_9-5"));
        // The storage path is company, serial and file name joined by slashes.
        QCOMPARE(e.storagePath(), QString("Acme S.A./SN1/NUV_7-3-2019_9-5"));
    }

    void removesTheSheetItIsWhereverItMoved_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("removedElsewhere"); // -1: none
        QTest::addColumn<QStringList>("left");
        QTest::newRow("at its place") << 2 << 2 << -1 << QStringList { "Acme S.A.", "Beta", "Delta" };
        // Removing Acme first moves Gamma from index 2 to 1, so hint 2 now points at Delta; Gamma
        // must still be the one removed.
        QTest::newRow("shifted by an earlier removal") << 2 << 2 << 0 << QStringList { "Beta", "Delta" };
        // After Beta goes the list has three records, so hint 3 is past the end; Delta is still
        // found.
        QTest::newRow("hint past the end") << 3 << 3 << 1 << QStringList { "Acme S.A.", "Gamma" };
        // A hint of -1 means no position is given.
        QTest::newRow("no hint") << 1 << -1 << -1 << QStringList { "Acme S.A.", "Gamma", "Delta" };
    }
    void removesTheSheetItIsWhereverItMoved()
    {
        QFETCH(int, entry);
        QFETCH(int, hint);
        QFETCH(int, removedElsewhere);
        QFETCH(QStringList, left);
        if (removedElsewhere >= 0)
            QVERIFY(PendingQueue::removeAt(removedElsewhere));
        QVERIFY(removePendingEntry(PendingEntry::of(four.at(entry)), hint));
        QStringList companies;
        for (const Folio_S &r : PendingQueue::records())
            companies << r.Empresa_S;
        QCOMPARE(companies, left);
    }

    void goneSheetRemovesNothing()
    {
        QVERIFY(removePendingEntry(PendingEntry::of(four.at(1)), 1));
        const QList<Folio_S> before = PendingQueue::records();
        // The second removal finds no matching sheet, returns false and changes nothing.
        QVERIFY(!removePendingEntry(PendingEntry::of(four.at(1)), 1));
        QCOMPARE(PendingQueue::records(), before);
    }

    void unreadableListStaysAsItIs()
    {
        // Bytes that do not parse as a property list are stored under the queue's key; the failed
        // removal must not overwrite them.
        platform::UserDefaults::standard().setValue(PendingQueue::Key, QByteArray("not a property list"));
        QVERIFY(!removePendingEntry(PendingEntry::of(four.at(0)), 0));
        QCOMPARE(platform::UserDefaults::standard().data(PendingQueue::Key).value_or(QByteArray()),
            QByteArray("not a property list"));
    }
};

NUV_TEST_MAIN(TestPendingEntry)
#include "tst_pendingentry.moc"
