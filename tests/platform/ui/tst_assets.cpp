/*
 * Checks Assets, which finds images by bare name: every name the app asks for must exist and load
 * as an image, a scaled image, a pixmap and an icon, while unknown, empty, path-like or wrongly
 * cased names give nothing and log a warning. Scaling keeps the aspect ratio inside the requested
 * box.
 */
#include "NuvTest.h"

#include "platform/ui/Assets.h"

#include <QRegularExpression>

using namespace platform;

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNamedAssetLoads_data()
    {
        QTest::addColumn<QString>("name");
        // Every image the alerts, fields, form and map ask for by name.
        for (const char *name : { "problem", "dw_doc", "sync_doc", "ad_doc", "Cam1xy", "Wrong_pen1xy",
                 "conexion_nube", "social-normal", "QrAlert1xy", "ExMark1xy", "cancel", "Check_256",
                 "customer-service", "Correct1", "Cross", "hospital", "imac", "research", "tools-1",
                 "binoculars", "xmas_Map_point", "placeholder-filled-point", "menu", "back", "like" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyNamedAssetLoads()
    {
        QFETCH(QString, name);
        QVERIFY(Assets::exists(name));
        const QImage natural = Assets::image(name);
        QVERIFY(!natural.isNull());
        const QImage small = Assets::image(name, QSize(30, 30));
        QCOMPARE(small.size(), QSize(30, 30));
        // Something is drawn: not a blank, fully transparent square.
        bool drawn = false;
        // Stops at the first pixel with any alpha; a fully transparent result fails the check.
        for (int y = 0; y < small.height() && !drawn; ++y)
            for (int x = 0; x < small.width() && !drawn; ++x)
                drawn = qAlpha(small.pixel(x, y)) > 0;
        QVERIFY(drawn);
        QVERIFY(!Assets::pixmap(name, QSize(24, 24)).isNull());
        QVERIFY(!Assets::icon(name).isNull());
    }

    void missingOrPathLikeNamesGiveNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "no-such-image";
        QTest::newRow("empty") << "";
        // Path-like names must not be resolved as paths, even though the bare name cancel exists.
        QTest::newRow("climbs out") << "../cloud-config";
        QTest::newRow("sub path") << "images/cancel";
        // Names are matched with their case, so Cancel does not find the cancel asset.
        QTest::newRow("wrong case") << "Cancel";
    }
    void missingOrPathLikeNamesGiveNothing()
    {
        QFETCH(QString, name);
        // Expected once per row; the case fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("image asset not found"));
        QVERIFY(!Assets::exists(name));
        QVERIFY(Assets::path(name).isEmpty());
        QVERIFY(Assets::image(name).isNull());
        QVERIFY(Assets::pixmap(name, QSize(20, 20)).isNull());
        QVERIFY(Assets::icon(name).isNull());
    }

    void aspectRatioKeptInsideTheAskedSize()
    {
        // Asked for twice as wide as tall, the round picture keeps its shape, so column 2 stays
        // transparent at mid-height while the centre column 40 is drawn.
        const QImage wide = Assets::image("cancel", QSize(80, 40));
        QCOMPARE(wide.size(), QSize(80, 40));
        // The round picture sits in the middle: the far left and right columns stay empty.
        QCOMPARE(qAlpha(wide.pixel(2, 20)), 0);
        QVERIFY(qAlpha(wide.pixel(40, 20)) > 0);
    }
};

NUV_TEST_MAIN(TestAssets)
#include "tst_assets.moc"
