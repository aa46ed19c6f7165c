#include "NuvTest.h"

#include "platform/cloud/DatabaseTestSupport.h"
#include "technician/PrefixClaim.h"

#include <memory>

using namespace platform::cloud;

namespace {

struct Claimed
{
    bool done = false;
    QString prefix;
    CloudError error;
    PrefixClaim::Done make()
    {
        return [this](const QString &p, const CloudError &e) {
            done = true;
            prefix = p;
            error = e;
        };
    }
};

} // namespace

// The prefix a new technician gets is held by no other technician.
class TestPrefixClaim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { dbtest::freshClient(QString::fromLatin1(QTest::currentTestFunction())); }
    void cleanup() { Database::resetForTests(); }

    // The initials first, then lengthened by letters only.
    void candidates_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("candidate");
        QTest::newRow("the initials") << 0 << "JP";
        QTest::newRow("first letter") << 1 << "JPA";
        QTest::newRow("last single letter") << 26 << "JPZ";
        QTest::newRow("two letters") << 27 << "JPAA";
        QTest::newRow("last two letters") << 702 << "JPZZ";
        QTest::newRow("three letters") << 703 << "JPAAA";
    }
    void candidates()
    {
        QFETCH(int, n);
        QFETCH(QString, candidate);
        QCOMPARE(PrefixClaim::candidate(QStringLiteral("JP"), n), candidate);
    }

    // Two technicians "JP" registering on two devices at the same moment get two prefixes.
    void twoRegistrationsAtOnce()
    {
        dbtest::putHosted("/Users/anterior", QVariantMap { { "Nombre", "Juan" }, { "Prefix", "JP" } });
        Database other(dbtest::otherDeviceOptions());
        Claimed ana;
        Claimed beto;
        PrefixClaim::claim(Database::database().reference(), "ana", "JP", ana.make());
        PrefixClaim::claim(other.reference(), "beto", "JP", beto.make());
        QTRY_VERIFY(ana.done && beto.done);
        QVERIFY(!ana.error && !beto.error);
        QCOMPARE(QSet<QString>({ ana.prefix, beto.prefix }), QSet<QString>({ "JPA", "JPB" }));
        QCOMPARE(dbtest::hosted("/Prefijos"),
            QVariant(QVariantMap { { ana.prefix, "ana" }, { beto.prefix, "beto" } }));
    }

    // A registration tried again gets back the prefix it claimed, and claims nothing more.
    void aClaimTriedAgainGetsItsPrefixBack()
    {
        dbtest::putHosted("/Prefijos/JP", "otro");
        for (int attempt = 0; attempt < 2; ++attempt) {
            Claimed ana;
            PrefixClaim::claim(Database::database().reference(), "ana", "JP", ana.make());
            QTRY_VERIFY(ana.done);
            QCOMPARE(ana.prefix, QStringLiteral("JPA"));
        }
        QCOMPARE(dbtest::hosted("/Prefijos"), QVariant(QVariantMap { { "JP", "otro" }, { "JPA", "ana" } }));
    }

    // Two prefixes that print alike are one, whichever form each was stored or asked in: the claim
    // is made, and compared, composed.
    void lookAlikesAreOnePrefix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("held");
        QTest::addColumn<QString>("initials");
        const QString composed = QStringLiteral("ÁÑ");
        const QString decomposed = QStringLiteral("A\u0301N\u0303");
        const QVariantMap record { { "Nombre", "Ángel" }, { "Prefix", decomposed } };
        QTest::newRow("recorded decomposed") << "/Users/otro" << QVariant(record) << composed;
        QTest::newRow("claimed decomposed") << "/Prefijos/" + decomposed << QVariant("otro") << composed;
        QTest::newRow("asked decomposed")
            << "/Users/otro" << QVariant(QVariantMap { { "Prefix", composed } }) << decomposed;
    }
    void lookAlikesAreOnePrefix()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, held);
        QFETCH(QString, initials);
        dbtest::putHosted(path, held);
        Claimed ana;
        PrefixClaim::claim(Database::database().reference(), "ana", initials, ana.make());
        QTRY_VERIFY(ana.done);
        QVERIFY(!ana.error);
        QCOMPARE(ana.prefix, QStringLiteral("ÁÑA"));
        QCOMPARE(dbtest::hosted(QStringLiteral("/Prefijos/ÁÑA")), QVariant("ana"));
    }

    // Names without a letter give no initials: the prefix is letters alone, never empty.
    void noInitialsGiveALetter()
    {
        Claimed ana;
        PrefixClaim::claim(Database::database().reference(), "ana", QString(), ana.make());
        QTRY_VERIFY(ana.done);
        QCOMPARE(ana.prefix, QStringLiteral("A"));
        Claimed beto;
        PrefixClaim::claim(Database::database().reference(), "beto", QString(), beto.make());
        QTRY_VERIFY(beto.done);
        QCOMPARE(beto.prefix, QStringLiteral("B"));
    }
};

NUV_TEST_MAIN(TestPrefixClaim)
#include "tst_prefixclaim.moc"
