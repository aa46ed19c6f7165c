/*
 * Tests the statistics counters: database references built from a root for personal, yearly,
 * monthly and per-company figures, and the functions that turn a snapshot's value into label text,
 * chart numbers, per-type counts, twelve monthly totals and company names. Most cases wrap a bare
 * value in a snapshot and compare the result, so each kind of stored value is checked without the
 * database. The last case goes through the hosted database with a live observation. initTestCase
 * sets up the client before any reference is made, and cleanupTestCase resets the database after
 * the last case.
 */
#include "NuvTest.h"

#include "platform/cloud/DatabaseTestSupport.h"
#include "statistics/model/StatisticsCounters.h"

#include <clocale>

using namespace platform::cloud;
using namespace dbtest;

namespace {

// A fixed user identifier, used only to build and check the personal yearly path.
const QString uid = QStringLiteral("u7Kq2mZ9xTqL0pWc4nRb8sHd1eYa");

// Wraps a value in a snapshot so each case can hand the counter functions a bare value, absent
// ones included.
DataSnapshot node(const QVariant &value)
{
    return DataSnapshot(QStringLiteral("n"), value);
}

// Builds a per-type map, leaving out any argument that is an invalid QVariant, so tipo("3", {},
// "1", "4") gives a map with three keys. The third key is spelled "Diagnistico" as stored;
// "Diagnostico" counts as a different key.
QVariantMap tipo(const QVariant &p, const QVariant &c, const QVariant &d, const QVariant &o)
{
    QVariantMap m;
    for (auto [key, v] :
        { std::pair { "Preventivo", p }, { "Correctivo", c }, { "Diagnistico", d }, { "Otro", o } })
        if (v.isValid())
            m.insert(QString::fromLatin1(key), v);
    return m;
}

} // namespace

// The statistics counters: where each is read, what a label shows and what a chart counts for
// every kind of stored value, absent and odd ones included.
class TestStatisticsCounters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { freshClient(QStringLiteral("statistics")); }
    void cleanupTestCase() { Database::resetForTests(); }

    void monthNames()
    {
        QCOMPARE(MonthNames,
            QStringList({ "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                "Septiembre", "Octubre", "Noviembre", "Diciembre" }));
    }

    // Each row builds a reference and keeps only its path; the invalid ones give an empty path.
    void paths_data()
    {
        QTest::addColumn<QString>("path"); // "" for an invalid reference
        QTest::addColumn<QString>("expected");

        auto root = [] { return Database::database().reference(); };
        QTest::newRow("personal year") << StatisticsCounters::personalYear(root(), uid, 2019).path()
                                       << "/Users/" + uid + "/NumServicios/Anual/2019";
        QTest::newRow("year") << StatisticsCounters::year(root(), 2021).path() << "/Estadisticas/Anual/2021";
        QTest::newRow("month") << StatisticsCounters::month(root(), 2019, MonthNames.at(2)).path()
                               << "/Estadisticas/Anual/2019/Marzo";
        // Dots in a company name become colons in the key, so "Acme S.A." reads under "Acme S:A:".
        QTest::newRow("company with dots")
            << StatisticsCounters::company(root(), QStringLiteral("Acme S.A.")).path()
            << "/Estadisticas/Empresa/Acme S:A:";
        QTest::newRow("company list") << StatisticsCounters::companyList(root()).path() << "/Servicio";
        // A name that would reach another node reads nothing instead.
        QTest::newRow("company with slash")
            << StatisticsCounters::company(root(), QStringLiteral("Acme/Norte")).path() << "";
        // An empty user identifier gives an invalid reference rather than the path with an empty
        // segment.
        QTest::newRow("no user") << StatisticsCounters::personalYear(root(), QString(), 2019).path() << "";
    }
    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    void invalidReferencesAreInvalid()
    {
        const DatabaseReference root = Database::database().reference();
        QVERIFY(!StatisticsCounters::company(root, QStringLiteral("Acme/Norte")).isValid());
        QVERIFY(!StatisticsCounters::personalYear(root, QString(), 2019).isValid());
        QVERIFY(StatisticsCounters::company(root, QStringLiteral("Acme S.A.")).isValid());
    }

    // A label shows any stored text exactly as stored, spaces and words included; every value that
    // is not text, absent included, shows "0".
    void shownCounter_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");

        QTest::newRow("text") << QVariant("12") << "12";
        QTest::newRow("text unparsed") << QVariant(" 12 ") << " 12 ";
        QTest::newRow("a word") << QVariant("doce") << "doce";
        QTest::newRow("absent") << QVariant() << "0";
        QTest::newRow("number") << QVariant(12) << "0";
        QTest::newRow("Boolean") << QVariant(true) << "0";
        QTest::newRow("map") << QVariant(QVariantMap { { "Total", "3" } }) << "0";
    }
    void shownCounter()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(StatisticsCounters::shownCounter(node(value)), shown);
    }

    // An absent month, or one stored as plain text, shows "0". A month map with no Total, or with
    // a numeric Total, shows an empty string instead, so a recorded month without a text total is
    // told apart from no month at all.
    void shownMonthTotal_data()
    {
        QTest::addColumn<QVariant>("month");
        QTest::addColumn<QString>("shown");

        QTest::newRow("total") << QVariant(QVariantMap { { "Total", "7" } }) << "7";
        QTest::newRow("month absent") << QVariant() << "0";
        QTest::newRow("total absent") << QVariant(QVariantMap { { "Tipo", tipo("1", {}, {}, {}) } }) << "";
        QTest::newRow("total a number") << QVariant(QVariantMap { { "Total", 7 } }) << "";
        QTest::newRow("month a text") << QVariant("7") << "0";
    }
    void shownMonthTotal()
    {
        QFETCH(QVariant, month);
        QFETCH(QString, shown);
        QCOMPARE(StatisticsCounters::shownMonthTotal(node(month)), shown);
    }

    // Only a whole C-locale number string counts: optional sign, decimal point and exponent are
    // taken. A comma, surrounding whitespace, trailing letters, an empty string, "inf", "nan" or
    // an overflow to infinity ("1e999") all count 0, as does any value that is not text.
    void chartedCounter_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("counted");

        QTest::newRow("integer") << QVariant("12") << 12.0;
        QTest::newRow("decimal point") << QVariant("1.5") << 1.5;
        QTest::newRow("sign") << QVariant("-3") << -3.0;
        QTest::newRow("plus") << QVariant("+4") << 4.0;
        QTest::newRow("exponent") << QVariant("1e3") << 1000.0;
        QTest::newRow("decimal comma") << QVariant("1,5") << 0.0;
        QTest::newRow("leading space") << QVariant(" 12") << 0.0;
        QTest::newRow("leading tab") << QVariant("\t12") << 0.0;
        QTest::newRow("leading line feed") << QVariant("\n12") << 0.0;
        QTest::newRow("trailing space") << QVariant("12 ") << 0.0;
        QTest::newRow("trailing letters") << QVariant("12abc") << 0.0;
        QTest::newRow("a word") << QVariant("doce") << 0.0;
        QTest::newRow("empty") << QVariant("") << 0.0;
        // The explicit length of 4 keeps the NUL, so the text is "12", NUL, "3"; a parser that
        // stopped at the NUL would read 12, and the case expects 0.
        QTest::newRow("NUL inside") << QVariant(QString::fromUtf8("12\0003", 4)) << 0.0;
        QTest::newRow("infinity") << QVariant("inf") << 0.0;
        QTest::newRow("not a number") << QVariant("nan") << 0.0;
        QTest::newRow("overflow") << QVariant("1e999") << 0.0;
        QTest::newRow("absent") << QVariant() << 0.0;
        QTest::newRow("number, not text") << QVariant(12) << 0.0;
        QTest::newRow("map") << QVariant(QVariantMap { { "Total", "3" } }) << 0.0;
    }
    void chartedCounter()
    {
        QFETCH(QVariant, value);
        QFETCH(double, counted);
        QCOMPARE(StatisticsCounters::chartedCounter(node(value)), counted);
    }

    // A process in a locale with a decimal comma still reads "1.5" as one and a half.
    void chartedCounterIgnoresTheProcessLocale()
    {
        // The current numeric locale is saved first so it can be put back; the case is skipped
        // when neither locale with a decimal comma is installed.
        const QByteArray before = setlocale(LC_NUMERIC, nullptr);
        if (!setlocale(LC_NUMERIC, "es_ES.UTF-8") && !setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("no locale with a decimal comma installed");
        const std::optional<double> half = StatisticsCounters::chartNumber(QStringLiteral("1.5"));
        const std::optional<double> comma = StatisticsCounters::chartNumber(QStringLiteral("1,5"));
        // The locale is restored before the comparisons, because a failing QCOMPARE returns at
        // once and would leave the comma locale set for every later case.
        setlocale(LC_NUMERIC, before.constData());
        QCOMPARE(half, std::optional<double>(1.5));
        // chartNumber reports a rejected text as nullopt, not as 0.
        QCOMPARE(comma, std::nullopt);
    }

    void typeCounts_data()
    {
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<QList<double>>("counts");

        // Counts come back in the fixed order Preventivo, Correctivo, Diagnistico, Otro, each read
        // with the chart rules above.
        QTest::newRow("all four") << QVariant(tipo("3", "2", "1", "4")) << QList<double> { 3, 2, 1, 4 };
        QTest::newRow("absent") << QVariant() << QList<double> { 0, 0, 0, 0 };
        QTest::newRow("one missing") << QVariant(tipo("3", {}, "1", "4")) << QList<double> { 3, 0, 1, 4 };
        QTest::newRow("accented key is another key")
            << QVariant(QVariantMap { { "Diagnostico", "9" }, { "Otro", "1" } })
            << QList<double> { 0, 0, 0, 1 };
        // The numeric 5 and the word "cinco" both count 0; only the text entries "2" and "1"
        // count.
        QTest::newRow("number and word")
            << QVariant(tipo(5, "cinco", "2", "1")) << QList<double> { 0, 0, 2, 1 };
        QTest::newRow("a text, not a map") << QVariant("4") << QList<double> { 0, 0, 0, 0 };
    }
    void typeCounts()
    {
        QFETCH(QVariant, tipo);
        QFETCH(QList<double>, counts);
        const std::array<double, 4> got = StatisticsCounters::typeCounts(node(tipo));
        QCOMPARE(QList<double>(got.begin(), got.end()), counts);
    }

    void monthlyTotals()
    {
        // The year's own Total and Tipo are not months and must not land in any slot. April has no
        // Total and May's Total is a number, so both count 0; December's "1.5" keeps its fraction.
        const QVariantMap year { { "Total", "30" }, { "Tipo", tipo("1", "1", "1", "1") },
            { "Enero", QVariantMap { { "Total", "10" } } }, { "Marzo", QVariantMap { { "Total", "20" } } },
            { "Abril", QVariantMap { { "Tipo", tipo("1", {}, {}, {}) } } },
            { "Mayo", QVariantMap { { "Total", 5 } } }, { "Diciembre", QVariantMap { { "Total", "1.5" } } } };
        // Twelve values in MonthNames order: January 10, March 20, December 1.5, every other month
        // 0.
        QCOMPARE(StatisticsCounters::monthlyTotals(node(year)),
            QList<double>({ 10, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 1.5 }));
        // An absent year still gives twelve zeros, so the bar chart always has one value per
        // month.
        QCOMPARE(StatisticsCounters::monthlyTotals(node(QVariant())), QList<double>(12, 0.0));
    }

    void companyNames()
    {
        const QVariantMap servicio {
            { "Acme S:A:", QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "X" } } } } },
            { "Beta", QVariantMap { { "Informacion", QVariantMap { { "Ciudad", "Y" } } } } }
        };
        // Colons in the keys turn back into dots, so "Acme S:A:" lists as "Acme S.A."; the names
        // follow the sorted key order.
        QCOMPARE(StatisticsCounters::companyNames(node(servicio)), QStringList({ "Acme S.A.", "Beta" }));
        QCOMPARE(StatisticsCounters::companyNames(node(QVariant())), QStringList());
    }

    // Read through the database as a page would: the counter under the key with colons, and again
    // when it changes.
    void companyCounterFollowsTheDatabase()
    {
        // The counter is written before the observation starts, so the first delivery already
        // carries "12".
        putHosted(QStringLiteral("/Estadisticas/Empresa/Acme S:A:"), QStringLiteral("12"));
        QStringList shown;
        QObject page;
        StatisticsCounters::company(Database::database().reference(), QStringLiteral("Acme S.A."))
            .observe(
                &page, [&](const DataSnapshot &s) { shown.append(StatisticsCounters::shownCounter(s)); });
        // Delivery is asynchronous, so the comparison retries until the first value arrives.
        QTRY_COMPARE(shown, QStringList { "12" });

        Completions done;
        Database::database()
            .reference(QStringLiteral("/Estadisticas/Empresa/Acme S:A:"))
            .setValue(QStringLiteral("13"), done.make(QStringLiteral("set")));
        // A second entry, not a replaced one, shows that the observation stays live and delivers
        // each change once.
        QTRY_COMPARE(shown, QStringList({ "12", "13" }));
    }
};

NUV_TEST_MAIN(TestStatisticsCounters)
#include "tst_statisticscounters.moc"
