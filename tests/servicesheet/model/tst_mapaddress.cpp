/*
 * Checks two helpers from MapAddress: which image marks the map position in a given month, and how
 * a thoroughfare, a house number and a neighbourhood are joined into one street line. The street
 * check is data-driven: streetText_data adds one row per case and streetText fetches each row's
 * columns by name and compares the joined text.
 */
#include "NuvTest.h"

#include "servicesheet/model/MapAddress.h"

class TestMapAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePositionPictureFollowsTheMonth()
    {
        // Each month is checked, and only January, November and December expect the holiday image.
        // For example, month 10 expects the placeholder and month 11 expects the holiday image.
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(mapPointImageName(month),
                month == 1 || month >= 11 ? QStringLiteral("xmas_Map_point")
                                          : QStringLiteral("placeholder-filled-point"));
    }

    void streetText_data()
    {
        QTest::addColumn<QString>("thoroughfare");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("neighbourhood");
        QTest::addColumn<QString>("street");
        // Digits inside the name are not taken for the house number, so "123" is still appended
        // after "Calle 5 de Mayo".
        QTest::newRow("digits in the name stay") << "Calle 5 de Mayo"
                                                 << "123"
                                                 << ""
                                                 << "Calle 5 de Mayo 123";
        QTest::newRow("name, number and neighbourhood") << "Av. 16 de Septiembre"
                                                        << "730"
                                                        << "Centro"
                                                        << "Av. 16 de Septiembre 730 Centro";
        // A number that already ends the name is not written twice, so "Av. Juárez 45" with "45"
        // stays as it is.
        QTest::newRow("number already in the name") << "Av. Juárez 45"
                                                    << "45"
                                                    << ""
                                                    << "Av. Juárez 45";
        QTest::newRow("no number") << "Calzada Independencia"
                                   << ""
                                   << "Analco"
                                   << "Calzada Independencia Analco";
        // Empty parts are skipped without leaving a separator, so a neighbourhood alone comes out
        // bare, and all three parts empty give an empty text.
        QTest::newRow("only a neighbourhood") << ""
                                              << ""
                                              << "Providencia"
                                              << "Providencia";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "";
        // Each part is trimmed and inner runs of blanks collapse to one, so " Calle  8 " becomes
        // "Calle 8".
        QTest::newRow("stray blanks") << " Calle  8 "
                                      << " 12 "
                                      << " Centro "
                                      << "Calle 8 12 Centro";
    }
    void streetText()
    {
        QFETCH(QString, thoroughfare);
        QFETCH(QString, number);
        QFETCH(QString, neighbourhood);
        QFETCH(QString, street);
        QCOMPARE(mapStreetText(thoroughfare, number, neighbourhood), street);
    }
};

NUV_TEST_MAIN(TestMapAddress)
#include "tst_mapaddress.moc"
