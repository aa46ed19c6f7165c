/*
 * Drives runTransaction() against the backend: the update function gets the value the backend
 * holds, not the local copy, and its completion reports an error code and the value stored. A
 * second Database built from otherDeviceOptions() writes the same counter as another device would.
 * atLeast() is the update used throughout and Outcome records each completion, so tests compare
 * both codes and stored values after QTRY_COMPARE waits for them.
 */
#include "NuvTest.h"

#include "DatabaseTestSupport.h"

using namespace platform::cloud;
using namespace dbtest;

namespace {

// A counter that only grows, as the folio counter is kept.
TransactionUpdate atLeast(qint64 number, QList<QVariant> *seen = nullptr)
{
    // Leaves the node as it is when it already holds number or more, else writes number as text:
    // with 7 stored, atLeast(5) keeps 7 and atLeast(9) writes 9. A missing or non-numeric value
    // reads as 0.
    return [number, seen](const QVariant &current) -> std::optional<QVariant> {
        if (seen)
            seen->append(current);
        if (current.toString().toLongLong() >= number)
            return std::nullopt;
        return QVariant(QString::number(number));
    };
}

struct Outcome
{
    QList<int> codes;
    QVariantList stored;
    // Each completion appends its code and stored value at the same index, so codes[i] and
    // stored[i] belong together.
    TransactionCompletion make()
    {
        return [this](const CloudError &e, const QVariant &v) {
            codes.append(e.code);
            stored.append(v);
        };
    }
};

const QString counter = QStringLiteral("/Users/u1/Folio");

} // namespace

// Read-modify-write of one node as one step on the backend: what two devices (two clients on one
// hosted directory) do to one counter never undoes the other's.
class TestDatabaseTransaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<Database> other_;

    Database &otherDevice()
    {
        // Each call replaces the second client, destroying any earlier one.
        other_ = std::make_unique<Database>(dbtest::otherDeviceOptions());
        return *other_;
    }

private Q_SLOTS:
    void init() { freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup()
    {
        other_.reset();
        Database::resetForTests();
        platform::Connectivity::instance().setAirplaneMode(false);
    }

    void theUpdateSeesWhatAnotherDeviceStoredNotTheLocalCopy()
    {
        putHosted(counter, "3");
        Seen seen;
        Database::database().reference(counter).observe(this, seen.callback());
        QTRY_COMPARE(seen.values(), QVariantList({ "3" }));

        // The other device moves the counter on; this device has not polled since.
        Completions theirs;
        otherDevice().reference(counter).setValue("7", theirs.make("other"));
        QTRY_COMPARE(theirs.codes, QList<int>({ 0 }));

        QList<QVariant> given;
        Outcome done;
        Database::database().reference(counter).runTransaction(atLeast(5, &given), done.make());
        QVERIFY(done.codes.isEmpty()); // later, never inside the call
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        // The update ran once and saw 7, the other device's value, although the local copy still
        // showed 3; since 7 is at least 5 it wrote nothing.
        QCOMPARE(given, QList<QVariant>({ "7" }));
        QCOMPARE(done.stored, QVariantList({ "7" }));
        QCOMPARE(hosted(counter), QVariant("7"));
        // The local copy follows what the backend holds.
        QTRY_COMPARE(seen.values(), QVariantList({ "3", "7" }));

        Database::database().reference(counter).runTransaction(atLeast(9), done.make());
        QTRY_COMPARE(done.stored.size(), 2);
        QCOMPARE(done.stored.last(), QVariant("9"));
        QCOMPARE(hosted(counter), QVariant("9"));
    }

    void offlineItWaitsBehindEarlierWritesAndRunsOnReconnection()
    {
        putHosted(counter, "3");
        platform::Connectivity::instance().setAirplaneMode(true);
        Completions write;
        Database::database().reference("/Users/u1/Nombre").setValue("Ana", write.make("before"));
        Outcome done;
        // Queued behind the earlier write while offline; it runs only on reconnection, against
        // whatever the backend holds then.
        Database::database().reference(counter).runTransaction(atLeast(5), done.make());
        settle();
        QVERIFY(done.codes.isEmpty());
        putHosted(counter, "12"); // another device, meanwhile

        platform::Connectivity::instance().setAirplaneMode(false);
        QTRY_COMPARE(done.codes, QList<int>({ 0 }));
        QCOMPARE(write.codes, QList<int>({ 0 }));
        // The backend meanwhile reached 12, which already satisfies atLeast(5), so 12 is kept and
        // reported.
        QCOMPARE(done.stored, QVariantList({ "12" }));
        QCOMPARE(hosted("/Users/u1"), QVariant(QVariantMap { { "Nombre", "Ana" }, { "Folio", "12" } }));
    }

    void refusedTransactionsChangeNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("injected");
        QTest::addColumn<int>("code");
        QTest::newRow("refused by the service") << counter << true << int(CloudError::PermissionDenied);
        // A service refusal and a read-only node both end in the completion with their own code,
        // leaving the counter at 3.
        QTest::newRow("read-only node") << "/.info/connected" << false << int(CloudError::InvalidPath);
    }

    void refusedTransactionsChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(bool, injected);
        QFETCH(int, code);
        putHosted(counter, "3");
        if (injected)
            Database::seam().failNext(CloudError::make(CloudError::PermissionDenied, "refused by the test"));
        Outcome done;
        Database::database().reference(path).runTransaction(atLeast(5), done.make());
        QTRY_COMPARE(done.codes, QList<int>({ code }));
        QCOMPARE(hosted(counter), QVariant("3"));
    }
};

NUV_TEST_MAIN(TestDatabaseTransaction)
#include "tst_databasetransaction.moc"
