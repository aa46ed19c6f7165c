/*
 * Checks how CloudConfig::load merges its layers and reports input it cannot use, and how
 * CloudApp::configure passes the result on to Paths and the key holders. Before each test, init
 * unsets the variables the loader reads, makes a fresh data directory named after the test
 * function, and resets CloudApp. cleanup runs the same steps, so a variable set by one test never
 * reaches the next. Tests that write cloud-config.json rely on that directory, because load reads
 * the file from Paths::dataDir().
 */
#include "NuvTest.h"

#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/MapServices.h"
#include "platform/cloud/PlacesClient.h"

#include <QDir>
#include <QFile>

using namespace platform::cloud;

// Built-in file, then the data directory's file, then the environment, then the command line.
class TestCloudConfig : public QObject
{
    Q_OBJECT

private:
    // These are the variables init unsets around every test; a variable a test sets that is not in
    // this list stays set, which is why mapSettingsAreEmptyUntilConfigured clears its own four.
    const QStringList variables_ { "NUVAPP_HOSTED_DIR", "NUVAPP_MAPS_API_KEY", "NUVAPP_UPDATE_URL",
        "NUVAPP_PASSWORD_OPSLIMIT", "NUVAPP_PASSWORD_MEMLIMIT_KIB" };

    // Overwrites cloud-config.json in the current test's data directory; a failed QVERIFY here
    // returns only from this helper, not from the calling test.
    static void writeDataFile(const QByteArray &text)
    {
        QFile f(QDir(platform::Paths::dataDir()).filePath("cloud-config.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void init()
    {
        for (const QString &v : variables_)
            qunsetenv(v.toLatin1());
        nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        CloudApp::resetForTests();
    }
    // Repeating init undoes any qputenv a test made, so the environment layer of the next test
    // starts empty.
    void cleanup() { init(); }

    // With no arguments, no data file and no variables, only the built-in layer applies and
    // nothing is reported.
    void builtInDefaults()
    {
        QStringList warnings;
        const CloudConfig c = CloudConfig::load({}, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        // The built-in key is expected to be exactly 39 characters long; no hosted directory is
        // set by default.
        QCOMPARE(c.mapsApiKey.size(), 39);
        QVERIFY(c.updateUrl.startsWith("https://"));
        QVERIFY(c.hostedDir.isEmpty());
        QCOMPARE(c.projectId, QString("nuv-servicio"));
    }

    // A layer replaces only the keys it names: after the environment step, updateUrl still comes
    // from the file because no variable for it is set.
    void eachLayerOverridesTheOneBefore()
    {
        writeDataFile("{\"mapsApiKey\": \"file-key\", \"updateUrl\": \"https://file\", "
                      "\"passwordOpsLimit\": 1, \"hostedDir\": \"shared\"}");
        CloudConfig c = CloudConfig::load();
        QCOMPARE(c.mapsApiKey, QString("file-key"));
        QCOMPARE(c.passwordOpsLimit, 1);
        // Relative to the data directory when it comes from its file.
        QCOMPARE(c.hostedDir, QDir(platform::Paths::dataDir()).absoluteFilePath("shared"));

        qputenv("NUVAPP_MAPS_API_KEY", "env-key");
        qputenv("NUVAPP_HOSTED_DIR", "/tmp/env-hosted");
        qputenv("NUVAPP_PASSWORD_MEMLIMIT_KIB", "8192");
        c = CloudConfig::load();
        QCOMPARE(c.mapsApiKey, QString("env-key"));
        QCOMPARE(c.updateUrl, QString("https://file"));
        // A path from the environment is kept as given, while the file's "shared" was resolved
        // against the data directory.
        QCOMPARE(c.hostedDir, QString("/tmp/env-hosted"));
        QCOMPARE(c.passwordMemLimitKiB, 8192);

        // The first element is the program name and "--offline" sits before the option;
        // NUVAPP_HOSTED_DIR is still set, so this also shows the command line beating the
        // environment.
        c = CloudConfig::load({ "nuvapp", "--offline", "--hosted-dir", "/tmp/arg-hosted" });
        QCOMPARE(c.hostedDir, QString("/tmp/arg-hosted"));
        // The "--hosted-dir=value" form is read as well as the separate-argument form.
        c = CloudConfig::load({ "nuvapp", "--hosted-dir=/tmp/arg2" });
        QCOMPARE(c.hostedDir, QString("/tmp/arg2"));
    }

    // Each row is file content that cannot be used: cut-off JSON, an array root, raw bytes, and an
    // object with one key of the wrong type.
    void unusableInputKeepsEarlierValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("truncated") << QByteArray("{\"mapsApiKey\": \"half");
        QTest::newRow("not an object") << QByteArray("[\"mapsApiKey\"]");
        QTest::newRow("binary") << QByteArray("\x00\x01\xff", 3);
        QTest::newRow("wrong type for one key")
            << QByteArray("{\"mapsApiKey\": 5, \"updateUrl\": \"https://ok\"}");
    }
    void unusableInputKeepsEarlierValues()
    {
        QFETCH(QByteArray, file);
        // Loaded before the file is written, so it holds the values the file layer would otherwise
        // replace.
        const CloudConfig defaults = CloudConfig::load();
        writeDataFile(file);
        QStringList warnings;
        const CloudConfig c = CloudConfig::load({}, &warnings);
        // Whatever is wrong with the file, there is exactly one warning, and it names the file.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("cloud-config.json"));
        QCOMPARE(c.mapsApiKey, defaults.mapsApiKey);
        QCOMPARE(c.passwordOpsLimit, defaults.passwordOpsLimit);
    }

    void badEnvironmentNumberIsReported()
    {
        qputenv("NUVAPP_PASSWORD_OPSLIMIT", "many");
        QStringList warnings;
        const CloudConfig c = CloudConfig::load({}, &warnings);
        // Compared with a default-constructed CloudConfig, so load's built-in value for this key
        // is expected to equal the struct's own default.
        QCOMPARE(c.passwordOpsLimit, CloudConfig {}.passwordOpsLimit);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("NUVAPP_PASSWORD_OPSLIMIT"));
    }

    void configureFixesTheHostedDirectoryAndKeys()
    {
        CloudConfig c = CloudConfig::load({ "nuvapp", "--hosted-dir", "/tmp/nuv-shared-hosted" });
        // configure stores the config and sets Paths::hostedDir; the keys are then handed to
        // MapServices and PlacesClient, whose provideApiKey must return true before apiKey reports
        // them.
        CloudApp::configure(c);
        QVERIFY(CloudApp::isConfigured());
        QCOMPARE(platform::Paths::hostedDir(), QString("/tmp/nuv-shared-hosted"));
        QVERIFY(MapServices::provideApiKey(CloudApp::config().mapsApiKey));
        QVERIFY(PlacesClient::provideApiKey(CloudApp::config().mapsApiKey));
        QCOMPARE(MapServices::apiKey(), c.mapsApiKey);
        QCOMPARE(PlacesClient::apiKey(), c.mapsApiKey);
        // Cleared here so the hosted directory set through configure does not carry into the next
        // test.
        platform::Paths::setHostedDir({});
    }

    // No tile server and no geocoding service unless one is configured: the map then draws itself
    // and the built-in table of places answers.
    void mapSettingsAreEmptyUntilConfigured()
    {
        // None of these is in variables_, so this test unsets them itself at its start and end.
        const QList<QByteArray> names { "NUVAPP_MAP_TILE_URL", "NUVAPP_MAP_TILE_ATTRIBUTION",
            "NUVAPP_MAP_TILE_CACHE_MIB", "NUVAPP_GEOCODER_URL" };
        for (const QByteArray &name : names)
            qunsetenv(name);
        CloudConfig c = CloudConfig::load();
        QVERIFY(c.mapTileUrl.isEmpty());
        QVERIFY(c.mapTileAttribution.isEmpty());
        QVERIFY(c.geocoderUrl.isEmpty());
        // The URLs default to empty, but the tile cache size defaults to 64 MiB.
        QCOMPARE(c.mapTileCacheMiB, 64);

        writeDataFile("{\"mapTileUrl\": \"http://127.0.0.1:1/{z}/{x}/{y}.png\", "
                      "\"mapTileAttribution\": \"© Prueba\", \"mapTileCacheMiB\": 8, "
                      "\"geocoderUrl\": \"http://127.0.0.1:1/r?lat={lat}&lon={lon}\"}");
        c = CloudConfig::load();
        QCOMPARE(c.mapTileUrl, QString("http://127.0.0.1:1/{z}/{x}/{y}.png"));
        QCOMPARE(c.mapTileAttribution, QString("© Prueba"));
        QCOMPARE(c.mapTileCacheMiB, 8);
        QCOMPARE(c.geocoderUrl, QString("http://127.0.0.1:1/r?lat={lat}&lon={lon}"));

        qputenv("NUVAPP_MAP_TILE_URL", "http://127.0.0.1:2/t/{z}/{x}/{y}");
        // An empty variable still counts as set: it replaces the file's geocoder URL with an empty
        // one instead of being skipped.
        qputenv("NUVAPP_GEOCODER_URL", "");
        c = CloudConfig::load();
        QCOMPARE(c.mapTileUrl, QString("http://127.0.0.1:2/t/{z}/{x}/{y}"));
        QVERIFY(c.geocoderUrl.isEmpty());
        for (const QByteArray &name : names)
            qunsetenv(name);
    }
};

NUV_TEST_MAIN(TestCloudConfig)
#include "tst_cloudconfig.moc"
