#include "NuvTest.h"

#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/DatabaseTestSupport.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/FolioCounter.h"
#include "servicesheet/model/FolioNumbering.h"
#include "servicesheet/model/KnownFolios.h"
#include "servicesheet/model/SheetSend.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/TechnicianIdentity.h"

#include <QSignalSpy>

#include <memory>

using namespace platform::cloud;
using namespace dbtest;

namespace {

const QString sheetPage = QStringLiteral("<p>Folio: #FOLIO#</p><p>otra vez #FOLIO#</p>");

// Every page a numbering handed over to be loaded, in order.
struct Loads
{
    QStringList pages;
    FolioNumbering::PageLoader loader()
    {
        return [this](const QString &page) { pages.append(page); };
    }
};

// A numbering of the sheet page for `preview` (which owns it), its pages going to `loads`.
FolioNumbering *numberPage(QObject *preview, Loads &loads, const QString &prefix = QStringLiteral("JP"))
{
    auto *numbering = new FolioNumbering(Database::database().reference(), preview);
    numbering->numberSheet(sheetPage, prefix, loads.loader());
    return numbering;
}

Folio_S queued(const QString &folio)
{
    Folio_S r;
    r.Filename = QStringLiteral("Acme-7-3-2019-9-5");
    r.FolioDef_S = folio;
    r.Empresa_S = QStringLiteral("Acme S.A.");
    return r;
}

} // namespace

// The folio of a sheet: the number after the technician's counter online, after the last queued
// sheet offline, what odd counters count as, and when the page is (and is not) loaded again.
class TestFolioNumbering : public QObject
{
    Q_OBJECT

    QString uid_;

    static void airplane(bool on) { platform::Connectivity::instance().setAirplaneMode(on); }

    // A technician signed in on this device, with a counter holding value (nothing when invalid).
    void signedInWithCounter(const QVariant &value)
    {
        bool done = false;
        Auth::auth().createUser(QStringLiteral("jperez@example.com"), QStringLiteral("secreto-1"),
            [&](const std::optional<User> &user, const CloudError &) {
                uid_ = user ? user->uid() : QString();
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY(!uid_.isEmpty());
        if (value.isValid())
            putHosted(QStringLiteral("/Users/") + uid_ + QStringLiteral("/Folio"), value);
    }

    void setCounter(const QVariant &value)
    {
        Completions done;
        FolioCounter::reference(uid_).setValue(value, done.make(QStringLiteral("counter")));
        QTRY_COMPARE(done.codes.size(), 1);
    }

    // Numbers a sheet page: the folio it is given, on the page too, and whether the counter is
    // observed for it.
    void numbersAs(const QString &folio, bool observing)
    {
        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        QTRY_COMPARE(loads.pages.size(), 1);
        QCOMPARE(numbering->assignment().FolioDef, folio);
        QVERIFY(loads.pages.first().contains(folio));
        QCOMPARE(numbering->isObserving(), observing);
    }

private Q_SLOTS:
    void init()
    {
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        freshClient(QString::fromLatin1(QTest::currentTestFunction()) + tag);
        CloudConfig cheap;
        cheap.passwordOpsLimit = 1;
        cheap.passwordMemLimitKiB = 8;
        cheap.pollIntervalMs = 50;
        CloudApp::configure(cheap);
        Auth::resetForTests();
        platform::UserDefaults::standard().reset();
        uid_.clear();
    }
    void cleanup()
    {
        Database::resetForTests();
        Auth::resetForTests();
        airplane(false);
    }

    void counterRules_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("next");

        QTest::newRow("41") << "41"
                            << "JP"
                            << "JP0042"
                            << "42";
        QTest::newRow("new technician") << "0"
                                        << "JP"
                                        << "JP0001"
                                        << "1";
        QTest::newRow("past four digits") << "9999"
                                          << "JP"
                                          << "JP10000"
                                          << "10000";
        QTest::newRow("leading zeros") << "0041"
                                       << "JP"
                                       << "JP0042"
                                       << "42";
        QTest::newRow("plus sign") << "+41"
                                   << "JP"
                                   << "JP0042"
                                   << "42";
        QTest::newRow("no prefix") << "41"
                                   << ""
                                   << "0042"
                                   << "42";
        QTest::newRow("empty text") << ""
                                    << "JP"
                                    << "JP0001"
                                    << "1";
        QTest::newRow("a word") << "doce"
                                << "JP"
                                << "JP0001"
                                << "1";
        QTest::newRow("digits then letters") << "41a"
                                             << "JP"
                                             << "JP0001"
                                             << "1";
        QTest::newRow("blank around") << " 41 "
                                      << "JP"
                                      << "JP0001"
                                      << "1";
        QTest::newRow("negative") << "-5"
                                  << "JP"
                                  << "JP0001"
                                  << "1";
        // Past the bound, however it is written, the counter is refused: never 0, never wrapped.
        QTest::newRow("one below the bound") << "999999998"
                                             << "JP"
                                             << "JP999999999"
                                             << "999999999";
        QTest::newRow("at the bound") << "999999999"
                                      << "JP"
                                      << ""
                                      << "";
        QTest::newRow("one past the bound") << "1000000000"
                                            << "JP"
                                            << ""
                                            << "";
        QTest::newRow("near 2^63") << "9223372036854775806"
                                   << "JP"
                                   << ""
                                   << "";
        QTest::newRow("too many digits") << "99999999999999999999999"
                                         << "JP"
                                         << ""
                                         << "";
        QTest::newRow("many leading zeros") << "0000000000000000000041"
                                            << "JP"
                                            << "JP0042"
                                            << "42";
    }
    void counterRules()
    {
        QFETCH(QString, counter);
        QFETCH(QString, prefix);
        QFETCH(QString, folio); // empty: no folio can follow
        QFETCH(QString, next);
        const std::optional<qint64> lastUsed = folioCounterValue(counter);
        const std::optional<FolioAssignment> a = lastUsed ? folioAfter(*lastUsed, prefix) : std::nullopt;
        QCOMPARE(a.value_or(FolioAssignment()).FolioDef, folio);
        QCOMPARE(a.value_or(FolioAssignment()).nextFolio, next);
    }

    void onlineCounter_data()
    {
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("next");

        QTest::newRow("text 41") << QVariant(QStringLiteral("41")) << "JP0042"
                                 << "42";
        QTest::newRow("absent") << QVariant() << "JP0001"
                                << "1";
        // Written by another tool as a number: still the counter 41.
        QTest::newRow("a number, not text") << QVariant(41) << "JP0042"
                                            << "42";
        QTest::newRow("a whole real number") << QVariant(41.0) << "JP0042"
                                             << "42";
        QTest::newRow("a fraction") << QVariant(41.5) << "JP0042"
                                    << "42";
        QTest::newRow("a negative number") << QVariant(-3) << "JP0001"
                                           << "1";
        QTest::newRow("a Boolean") << QVariant(true) << "JP0001"
                                   << "1";
        QTest::newRow("not a number") << QVariant(QStringLiteral("cuarenta")) << "JP0001"
                                      << "1";
    }
    void onlineCounter()
    {
        QFETCH(QVariant, counter);
        QFETCH(QString, folio);
        QFETCH(QString, next);
        signedInWithCounter(counter);

        Loads loads;
        FolioAssignment assigned;
        QObject preview;
        auto *numbering = new FolioNumbering(Database::database().reference(), &preview);
        connect(numbering, &FolioNumbering::folioAssigned, [&](const FolioAssignment &a) { assigned = a; });
        numbering->numberSheet(sheetPage, QStringLiteral("JP"), loads.loader());
        QVERIFY(loads.pages.isEmpty()); // never inside the call

        QTRY_COMPARE(loads.pages.size(), 1);
        QCOMPARE(loads.pages.first(), QStringLiteral("<p>Folio: %1</p><p>otra vez %1</p>").arg(folio));
        QCOMPARE(assigned.FolioDef, folio);
        QCOMPARE(assigned.nextFolio, next);
        QVERIFY(numbering->isObserving());
    }

    // Every change of the counter assigns the next folio and loads the page again, made anew from
    // the untouched template: the page always shows the folio the sheet will be recorded with.
    void counterChangesRefillThePage()
    {
        signedInWithCounter(QStringLiteral("41"));
        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        QTRY_COMPARE(loads.pages.size(), 1);
        QCOMPARE(loads.pages.at(0), QStringLiteral("<p>Folio: JP0042</p><p>otra vez JP0042</p>"));

        setCounter(QStringLiteral("42"));
        QTRY_COMPARE(loads.pages.size(), 2);
        QCOMPARE(loads.pages.at(1), QStringLiteral("<p>Folio: JP0043</p><p>otra vez JP0043</p>"));
        QCOMPARE(numbering->page(), loads.pages.at(1));
        QCOMPARE(numbering->assignment().FolioDef, QStringLiteral("JP0043"));
        QCOMPARE(numbering->assignment().nextFolio, QStringLiteral("43"));
    }

    // Online, sheets still waiting in the upload queue have not advanced the counter yet: the new
    // folio follows whichever of the two is higher, so it never repeats a queued one.
    void onlineNeverRepeatsAQueuedFolio_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("lastQueued"); // empty: no queue
        QTest::addColumn<QString>("folio");

        QTest::newRow("no queue") << "41"
                                  << ""
                                  << "JP0042";
        QTest::newRow("queue ahead") << "41"
                                     << "JP0045"
                                     << "JP0046";
        QTest::newRow("counter ahead") << "50"
                                       << "JP0045"
                                       << "JP0051";
        QTest::newRow("queue past four digits") << "41"
                                                << "JP9999"
                                                << "JP10000";
    }
    void onlineNeverRepeatsAQueuedFolio()
    {
        QFETCH(QString, counter);
        QFETCH(QString, lastQueued);
        QFETCH(QString, folio);
        signedInWithCounter(counter);
        if (!lastQueued.isEmpty()) {
            UploadQueue::appendOffline(queued(QStringLiteral("JP0001")));
            UploadQueue::appendOffline(queued(lastQueued));
        }
        numbersAs(folio, true);
    }

    // Each appearance of the preview adds its own observation: one change loads every page again.
    void everyAppearanceObserves()
    {
        signedInWithCounter(QStringLiteral("41"));
        QObject preview;
        Loads loads[3];
        for (Loads &l : loads)
            numberPage(&preview, l);
        for (Loads &l : loads)
            QTRY_COMPARE(l.pages.size(), 1);

        setCounter(QStringLiteral("42"));
        for (Loads &l : loads)
            QTRY_COMPARE(l.pages.size(), 2);
    }

    // A dismissed preview renders nothing more: neither after stop() nor after its end.
    void stoppedOrGoneLoadsNothing()
    {
        signedInWithCounter(QStringLiteral("41"));
        Loads stoppedLoads, goneLoads, liveLoads;
        QObject preview;
        auto *stopped = numberPage(&preview, stoppedLoads);
        auto gonePreview = std::make_unique<QObject>();
        numberPage(gonePreview.get(), goneLoads);
        numberPage(&preview, liveLoads);
        QTRY_COMPARE(liveLoads.pages.size(), 1);
        QTRY_COMPARE(stoppedLoads.pages.size(), 1);
        QTRY_COMPARE(goneLoads.pages.size(), 1);

        stopped->stop();
        QVERIFY(!stopped->isObserving());
        gonePreview.reset();
        setCounter(QStringLiteral("42"));
        QTRY_COMPARE(liveLoads.pages.size(), 2);
        settle();
        QCOMPARE(stoppedLoads.pages.size(), 1);
        QCOMPARE(goneLoads.pages.size(), 1);
    }

    // Stopped before the connection was even read: nothing is loaded at all.
    void stoppedBeforeTheConnectionIsRead()
    {
        signedInWithCounter(QStringLiteral("41"));
        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        numbering->stop();
        settle();
        settle();
        QVERIFY(loads.pages.isEmpty());
        QVERIFY(!numbering->isObserving());
    }

    void offlineFollowsTheQueue_data()
    {
        QTest::addColumn<QString>("lastQueued");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("next");

        QTest::newRow("JP0042") << "JP0042"
                                << "JP0043"
                                << "43";
        QTest::newRow("past four digits") << "JP9999"
                                          << "JP10000"
                                          << "10000";
        // The other queued sheet, JP0001, is used too.
        QTest::newRow("no digits") << "JP"
                                   << "JP0002"
                                   << "2";
    }
    void offlineFollowsTheQueue()
    {
        QFETCH(QString, lastQueued);
        QFETCH(QString, folio);
        QFETCH(QString, next);
        signedInWithCounter(QStringLiteral("7"));
        airplane(true);
        UploadQueue::appendOffline(queued(QStringLiteral("JP0001")));
        UploadQueue::appendOffline(queued(lastQueued));

        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        QTRY_COMPARE(loads.pages.size(), 1);
        QVERIFY(loads.pages.first().contains(folio));
        QCOMPARE(numbering->assignment().FolioDef, folio);
        QCOMPARE(numbering->assignment().nextFolio, next);
        QVERIFY(!numbering->isObserving());

        // The counter changing when the device is back online has nothing to reach.
        airplane(false);
        setCounter(QStringLiteral("50"));
        settle();
        QCOMPARE(loads.pages.size(), 1);
    }

    // Offline, the folio follows the highest folio this device knows the technician has used,
    // whichever source knows it: any of the technician's queued sheets (a sheet without a
    // technician counts as theirs, another technician's does not), the folios issued here. A
    // counter only read here is not remembered, whoever's it was: it is the administrator's to
    // correct.
    void offlineTakesTheHighestFolioKnown_data()
    {
        QTest::addColumn<QStringList>("queue"); // folio, or folio@owner ("@other", "@" for none)
        QTest::addColumn<int>("issued"); // -1: nothing issued
        QTest::addColumn<int>("otherIssued"); // by another technician here, -1: none
        QTest::addColumn<QString>("folio");

        QTest::newRow("queue: highest, not last")
            << QStringList { "JP0009", "JP0005" } << -1 << -1 << "JP0010";
        QTest::newRow("issued ahead of the queue") << QStringList { "JP0005" } << 8 << -1 << "JP0009";
        QTest::newRow("queue ahead of what was issued") << QStringList { "JP0012" } << 8 << -1 << "JP0013";
        QTest::newRow("issued, nothing queued") << QStringList() << 12 << -1 << "JP0013";
        QTest::newRow("another technician's sheet")
            << QStringList { "JP0005", "AB0050@other" } << -1 << -1 << "JP0006";
        QTest::newRow("a sheet without technician") << QStringList { "JP0007@" } << -1 << -1 << "JP0008";
        QTest::newRow("another technician's folios") << QStringList { "JP0003" } << -1 << 90 << "JP0004";
    }
    void offlineTakesTheHighestFolioKnown()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, issued);
        QFETCH(int, otherIssued);
        QFETCH(QString, folio);
        signedInWithCounter(QStringLiteral("2"));
        for (const QString &entry : queue) {
            Folio_S r = queued(entry.section(QLatin1Char('@'), 0, 0));
            r.Tecnico_S = entry.contains(QLatin1Char('@')) ? entry.section(QLatin1Char('@'), 1) : uid_;
            UploadQueue::appendOffline(r);
        }
        const auto folioOf = [](int n) { return QStringLiteral("JP%1").arg(n, 4, 10, QLatin1Char('0')); };
        if (issued >= 0)
            KnownFolios::issued(uid_, folioOf(issued), QStringLiteral("JP"));
        if (otherIssued >= 0)
            KnownFolios::issued(QStringLiteral("other"), folioOf(otherIssued), QStringLiteral("JP"));
        airplane(true);
        numbersAs(folio, false);
    }

    // A folio's number is the digits after the technician's prefix, so a digit in the prefix is
    // never read as part of it (with "JP2", JP20042 is 42, and the next folio JP20043); a folio that
    // does not start with the prefix gives its trailing digits. A number past the bound, wherever
    // the device finds it, is refused: a queued or remembered one is left out, a counter past it
    // gives no folio at all. The device then remembers the folio it gave, not the absurd number.
    void folioNumbersAreReadAfterThePrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<QStringList>("queue"); // the technician's queued sheets
        QTest::addColumn<QStringList>("kept"); // kept on the device, since synchronised
        QTest::addColumn<qint64>("remembered"); // stored as issued in "FoliosConocidos"; -1: none
        QTest::addColumn<QString>("folio"); // empty: refused

        const QVariant c41(QStringLiteral("41"));
        const QStringList none;
        QTest::newRow("digit in the prefix, queued")
            << "JP2" << c41 << QStringList { "JP20042" } << none << qint64(-1) << "JP20043";
        QTest::newRow("digit in the prefix, kept")
            << "JP2" << c41 << none << QStringList { "JP20042" } << qint64(-1) << "JP20043";
        QTest::newRow("digit in the prefix, counter ahead")
            << "JP2" << QVariant(QStringLiteral("50")) << QStringList { "JP20042" } << none << qint64(-1)
            << "JP20051";
        QTest::newRow("no digit in the prefix")
            << "JP" << c41 << QStringList { "JP0045" } << none << qint64(-1) << "JP0046";
        QTest::newRow("prefix changed since")
            << "J" << c41 << QStringList { "JP0045" } << none << qint64(-1) << "J0046";
        QTest::newRow("no prefix") << "" << c41 << QStringList { "0045" } << none << qint64(-1) << "0046";
        QTest::newRow("no digits") << "JP" << c41 << QStringList { "JP" } << none << qint64(-1) << "JP0042";
        QTest::newRow("empty folio") << "JP" << c41 << QStringList { "" } << none << qint64(-1) << "JP0042";
        QTest::newRow("leading zeros")
            << "JP" << c41 << QStringList { "JP0000000000000000000045" } << none << qint64(-1) << "JP0046";
        QTest::newRow("a huge digit run queued")
            << "JP" << c41 << QStringList { "JP" + QString(40, '9') } << none << qint64(-1) << "JP0042";
        QTest::newRow("queued near 2^63") << "JP" << c41 << QStringList { "JP9223372036854775806", "JP0043" }
                                          << none << qint64(-1) << "JP0044";
        QTest::newRow("queued one below the bound")
            << "JP" << c41 << QStringList { "JP999999998" } << none << qint64(-1) << "JP999999999";
        QTest::newRow("queued at the bound")
            << "JP" << c41 << QStringList { "JP999999999" } << none << qint64(-1) << "";
        QTest::newRow("remembered near 2^63")
            << "JP" << c41 << none << none << qint64(9223372036854775806) << "JP0042";
        QTest::newRow("counter near 2^63")
            << "JP" << QVariant(QStringLiteral("9223372036854775806")) << none << none << qint64(-1) << "";
        QTest::newRow("counter a huge digit run")
            << "JP" << QVariant(QString(30, '9')) << none << none << qint64(-1) << "";
        QTest::newRow("counter past the bound, a number")
            << "JP" << QVariant(qint64(1000000000)) << none << none << qint64(-1) << "";
        QTest::newRow("counter past the bound, a real number")
            << "JP" << QVariant(1e19) << none << none << qint64(-1) << "";
    }
    void folioNumbersAreReadAfterThePrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QVariant, counter);
        QFETCH(QStringList, queue);
        QFETCH(QStringList, kept);
        QFETCH(qint64, remembered);
        QFETCH(QString, folio);
        signedInWithCounter(counter);
        TechnicianIdentity::setPrefix(prefix);
        for (const QString &f : kept)
            SheetSend::saveOffline(queued(f));
        UploadQueue::remove();
        for (const QString &f : queue)
            UploadQueue::appendOffline(queued(f));
        auto &defaults = platform::UserDefaults::standard();
        if (remembered >= 0) {
            const QVariantMap issued { { QStringLiteral("Emitido"), QVariant::fromValue(remembered) } };
            defaults.setValue(KnownFolios::Key, QVariantMap { { uid_, issued } });
        }

        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads, prefix);
        QSignalSpy refused(numbering, &FolioNumbering::folioRefused);
        if (folio.isEmpty()) {
            QTRY_COMPARE(refused.size(), 1);
            QVERIFY(refused.first().first().toString().contains(QStringLiteral("999999999")));
            QVERIFY(loads.pages.isEmpty());
            QCOMPARE(numbering->assignment(), FolioAssignment());
            return;
        }
        QTRY_COMPARE(loads.pages.size(), 1);
        QCOMPARE(numbering->assignment().FolioDef, folio);
        QVERIFY(loads.pages.first().contains(folio));
        QVERIFY(refused.isEmpty());

        SheetSend::saveOffline(queued(folio));
        const QVariant stored = defaults.dictionary(KnownFolios::Key)
                                    .value_or(QVariantMap())
                                    .value(uid_)
                                    .toMap()
                                    .value(QStringLiteral("Emitido"));
        QCOMPARE(QString::number(stored.toLongLong()), numbering->assignment().nextFolio);
    }

    // What the device issued is kept for when it is offline; the counter it only read is not.
    void theDeviceRemembersWhatItIssued()
    {
        signedInWithCounter(QStringLiteral("41"));
        {
            Loads loads;
            QObject preview;
            numberPage(&preview, loads);
            QTRY_COMPARE(loads.pages.size(), 1);
        }
        QCOMPARE(KnownFolios::highestUsed(uid_, QStringLiteral("JP")), std::nullopt);
        SheetSend::saveOffline(queued(QStringLiteral("JP0042")));
        QCOMPARE(KnownFolios::highestIssued(uid_), std::optional<qint64>(42));
        UploadQueue::remove();
        // As a restarted application finds it.
        QVERIFY(platform::UserDefaults::standard().synchronize());
        platform::UserDefaults::standard().reload();

        airplane(true);
        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        QTRY_COMPARE(loads.pages.size(), 1);
        QCOMPARE(numbering->assignment().FolioDef, QStringLiteral("JP0043"));
    }

    // An administrator sets a counter to an absurd number by mistake and a device reads it: that
    // device numbers nothing. Once the counter is set back, the device numbers after it again, and
    // after the folios it issued itself when those are higher: it never repeats one of them. A
    // counter remembered by an older version of the application is no longer read.
    void aCorrectedCounterReachesTheDevice_data()
    {
        QTest::addColumn<int>("issued"); // -1: nothing issued here
        QTest::addColumn<QString>("folio");
        QTest::newRow("nothing issued here") << -1 << "JP0043";
        QTest::newRow("issued here below the correction") << 30 << "JP0043";
        QTest::newRow("issued here above the correction") << 50 << "JP0051";
    }
    void aCorrectedCounterReachesTheDevice()
    {
        QFETCH(int, issued);
        QFETCH(QString, folio);
        signedInWithCounter(QStringLiteral("999999999"));
        if (issued >= 0)
            KnownFolios::issued(
                uid_, QStringLiteral("JP%1").arg(issued, 4, 10, QLatin1Char('0')), QStringLiteral("JP"));
        // What an older version remembered of the counter it read.
        auto &defaults = platform::UserDefaults::standard();
        QVariantMap known = defaults.dictionary(KnownFolios::Key).value_or(QVariantMap());
        QVariantMap mine = known.value(uid_).toMap();
        mine.insert(QStringLiteral("Contador"), QVariant::fromValue<qint64>(999999999));
        known.insert(uid_, mine);
        defaults.setValue(KnownFolios::Key, known);
        {
            Loads loads;
            QObject preview;
            auto *numbering = numberPage(&preview, loads);
            QSignalSpy refused(numbering, &FolioNumbering::folioRefused);
            QTRY_COMPARE(refused.size(), 1);
            QVERIFY(loads.pages.isEmpty());
        }
        setCounter(QStringLiteral("42"));
        for (const bool offline : { false, true }) {
            airplane(offline);
            Loads loads;
            QObject preview;
            auto *numbering = numberPage(&preview, loads);
            QTRY_COMPARE(loads.pages.size(), 1);
            // Offline with nothing issued here, the device's copy of the counter answers.
            QCOMPARE(numbering->assignment().FolioDef, folio);
        }
    }

    // The counter never moves back, whatever form another writer stored it in.
    void theCounterNeverMovesBack_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QVariant>("after");

        QTest::newRow("text, lower number")
            << QVariant(QStringLiteral("41")) << qint64(5) << QVariant(QStringLiteral("41"));
        QTest::newRow("integer, lower number") << QVariant(41) << qint64(5) << QVariant(41);
        QTest::newRow("integer, same number") << QVariant(41) << qint64(41) << QVariant(41);
        QTest::newRow("integer, higher number")
            << QVariant(41) << qint64(42) << QVariant(QStringLiteral("42"));
        QTest::newRow("real, lower number") << QVariant(41.5) << qint64(41) << QVariant(41.5);
        QTest::newRow("real, higher number")
            << QVariant(41.5) << qint64(42) << QVariant(QStringLiteral("42"));
        QTest::newRow("junk text") << QVariant(QStringLiteral("doce")) << qint64(1)
                                   << QVariant(QStringLiteral("1"));
        QTest::newRow("a Boolean") << QVariant(true) << qint64(1) << QVariant(QStringLiteral("1"));
    }
    void theCounterNeverMovesBack()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, number);
        QFETCH(QVariant, after);
        signedInWithCounter(stored);
        bool done = false;
        FolioCounter::advance(Database::database().reference(), uid_, number,
            [&](const CloudError &, const QVariant &) { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(hosted(QStringLiteral("/Users/") + uid_ + QStringLiteral("/Folio")), after);
    }

    // Offline with no queue and no copy of the counter: the page waits for the database.
    void offlineWithoutQueueWaitsForTheCounter_data()
    {
        QTest::addColumn<QByteArray>("queueValue");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("undecodable") << QByteArray("no es una lista");
    }
    void offlineWithoutQueueWaitsForTheCounter()
    {
        QFETCH(QByteArray, queueValue);
        signedInWithCounter(QStringLiteral("41"));
        if (!queueValue.isNull())
            platform::UserDefaults::standard().setValue(UploadQueue::Key, queueValue);
        airplane(true);

        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        settle();
        settle();
        QVERIFY(loads.pages.isEmpty());
        QVERIFY(numbering->isObserving());

        airplane(false);
        QTRY_COMPARE(loads.pages.size(), 1);
        QVERIFY(loads.pages.first().contains(QStringLiteral("JP0042")));
    }

    // A technician signed out by the time the numbering runs: no number is made up.
    void nobodySignedIn()
    {
        Loads loads;
        QObject preview;
        auto *numbering = numberPage(&preview, loads);
        settle();
        settle();
        QVERIFY(loads.pages.isEmpty());
        QVERIFY(!numbering->isObserving());
    }

    // The send stores nextFolio as text; the next preview numbers one higher.
    void storedCounterNumbersTheNextSheet()
    {
        signedInWithCounter(QStringLiteral("41"));
        Completions done;
        FolioCounter::store(
            Database::database().reference(), uid_, QStringLiteral("42"), done.make(QStringLiteral("store")));
        QTRY_COMPARE(done.codes, QList<int> { 0 });
        QCOMPARE(hosted(QStringLiteral("/Users/") + uid_ + QStringLiteral("/Folio")),
            QVariant(QStringLiteral("42")));

        Loads loads;
        QObject preview;
        numberPage(&preview, loads, QString());
        QTRY_COMPARE(loads.pages.size(), 1);
        QVERIFY(loads.pages.first().contains(QStringLiteral("Folio: 0043")));
    }

    void storeRefusesAMalformedIdentifier()
    {
        Completions done;
        FolioCounter::store(Database::database().reference(), QStringLiteral("a/b"), QStringLiteral("42"),
            done.make(QStringLiteral("store")));
        QTRY_COMPARE(done.codes.size(), 1);
        QVERIFY(done.codes.first() != 0);
        QCOMPARE(hosted(QStringLiteral("/Users")), QVariant());
    }
};

NUV_TEST_MAIN(TestFolioNumbering)
#include "tst_folionumbering.moc"
