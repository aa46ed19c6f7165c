/*
 * Checks ServiceTypePie::fromCounts: it rounds each of the four amounts once, half away from zero.
 * The pie's slices, total and centre text all come from those rounded counts.
 */
#include "NuvTest.h"

#include "statistics/model/ServiceTypePie.h"

using Counts = QList<double>;

// The service-type pie's figures: one rounding, shared by the slices and the centre.
class TestServiceTypePie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<Counts>("money");
        QTest::addColumn<Counts>("slices");
        QTest::addColumn<QString>("centre");
        QTest::addColumn<bool>("empty");

        QTest::newRow("fresh system") << Counts { 0, 0, 0, 0 } << Counts { 0, 0, 0, 0 } << "Total\n0" << true;
        QTest::newRow("two types") << Counts { 3, 0, 1, 0 } << Counts { 3, 0, 1, 0 } << "Total\n4" << false;
        // Rounded apart, 2.6 and 1.6 would show 3 and 2 around a centre of 4.
        QTest::newRow("fractions agree with the centre")
            << Counts { 2.6, 1.6, 0, 0 } << Counts { 3, 2, 0, 0 } << "Total\n5" << false;
        QTest::newRow("halves away from zero")
            << Counts { 2.5, 0.5, 0, 1.5 } << Counts { 3, 1, 0, 2 } << "Total\n6" << false;
        QTest::newRow("under a half is no slice")
            << Counts { 0.4, 0, 0, 0 } << Counts { 0, 0, 0, 0 } << "Total\n0" << true;
        QTest::newRow("large counts, no grouping")
            << Counts { 1234567, 0, 0, 0 } << Counts { 1234567, 0, 0, 0 } << "Total\n1234567" << false;
    }
    void figures()
    {
        QFETCH(Counts, money);
        QFETCH(Counts, slices);
        QFETCH(QString, centre);
        QFETCH(bool, empty);
        const ServiceTypePie pie = ServiceTypePie::fromCounts({ money[0], money[1], money[2], money[3] });
        QCOMPARE(Counts(pie.counts.begin(), pie.counts.end()), slices);
        QCOMPARE(pie.centreText(), centre);
        QCOMPARE(pie.isEmpty(), empty);
        double sum = 0;
        for (double slice : pie.counts)
            sum += slice;
        // The total must equal the sum of the rounded slices, which ties the centre to what the
        // slices show.
        QCOMPARE(pie.total, sum);
    }

    void labelsCarryTheAccent()
    {
        QCOMPARE(
            ServiceTypePie::labels(), QStringList({ "Preventivo", "Correctivo", "Diagnóstico", "Otro" }));
    }
};

NUV_TEST_MAIN(TestServiceTypePie)
#include "tst_servicetypepie.moc"
