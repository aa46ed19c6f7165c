#include "ShellScreens.h"

#include "platform/ui/PhoneWindow.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/ViewController.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace platform;

// The application's launch: nothing that only the features' screens use loads before the first
// frame, and those screens come, whole, from their own library the first time one is asked for.
// This test is linked as the executable is.
class TestLaunch : public QObject
{
    Q_OBJECT

    // Libraries that only the features' screens use, and their own library.
    static QStringList featureOnly()
    {
        return { "libQt6Pdf", "libQt6Charts", "libQt6Multimedia", "libQt6Positioning", "libQt6PrintSupport",
            "libQt6Network", "libQt6OpenGL", "libqpdf", "libZXing", "nuvapp_screens" };
    }

    static QStringList among(const QStringList &loaded)
    {
        QStringList found;
        for (const QString &library : loaded) {
            for (const QString &name : featureOnly()) {
                if (library.contains(name))
                    found << library;
            }
        }
        found.removeDuplicates();
        return found;
    }

    static QStringList mappedHere()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(maps.readAll()).split(QLatin1Char('\n'));
    }

    // The contents of a library mapped in this process whose path holds `name`.
    static QByteArray mappedLibrary(const QString &name)
    {
        for (const QString &line : mappedHere()) {
            const QString path = line.section(QLatin1Char(' '), -1, -1, QString::SectionSkipEmpty);
            QFile file(path);
            if (path.contains(name) && file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        return {};
    }

private Q_SLOTS:
    void init() { shelltest::freshDevice(); }

    void theFirstFrameLoadsNothingOnlyTheFeaturesUse()
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUVAPP_QUIT_AFTER_FIRST_FRAME", "screen");
        env.insert("NUVAPP_DATA_DIR", Paths::dataDir());
        env.remove("NUVAPP_HOSTED_DIR");
        // The dynamic loader names every library it loads, needed or opened, on the error output.
        env.insert("LD_DEBUG", "files");
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(NUV_BINARY_DIR "/nuvapp"), {});
        QVERIFY(app.waitForFinished(120000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QString log = QString::fromLocal8Bit(app.readAllStandardError());
        QStringList loaded;
        static const QRegularExpression file(QStringLiteral("file=(\\S+)\\s+\\["));
        for (auto m = file.globalMatch(log); m.hasNext();)
            loaded << m.next().captured(1);
        QVERIFY2(loaded.size() > 10, qPrintable(log.left(2000)));
        QVERIFY2(loaded.contains(QStringLiteral("libQt6Widgets.so.6")), qPrintable(loaded.join(' ')));
        QCOMPARE(among(loaded), QStringList());
    }

    // The launch screen is the home screen at rest without its text: wherever the home screen
    // lands, the picture already had its colours (status bar, header, page, the blue card, the
    // avatar's round, the white card).
    void theLaunchScreenIsTheHomeScreenWithoutItsText()
    {
        Storyboard board;
        registerLaunchScreens(board, loadFeatureLibrary);
        PhoneWindow launching;
        launching.showLaunchScreen(board.instantiateLaunchScreen(&launching));
        QVERIFY(launching.isShowingLaunchScreen());
        const QImage picture = launching.grab().toImage();

        PhoneWindow home;
        home.setRootViewController(board.instantiateInitialViewController());
        home.show();
        QTRY_VERIFY(home.hasPaintedFirstFrame());
        const QList<QPoint> landmarks { { 150, 22 }, { 300, 60 }, { 200, 700 }, { 30, 200 }, { 340, 420 },
            { 145, 240 }, { 360, 540 }, { 40, 540 } };
        const auto differences = [&] {
            const QImage shown = home.grab().toImage();
            QStringList out;
            for (const QPoint &at : landmarks) {
                const QColor a = picture.pixelColor(at), b = shown.pixelColor(at);
                if (qAbs(a.red() - b.red()) > 8 || qAbs(a.green() - b.green()) > 8
                    || qAbs(a.blue() - b.blue()) > 8)
                    out << QStringLiteral("(%1,%2): %3 against %4")
                               .arg(at.x())
                               .arg(at.y())
                               .arg(a.name(), b.name());
            }
            return out.join(QStringLiteral("; "));
        };
        QTRY_VERIFY2(differences().isEmpty(), qPrintable(differences()));
    }

    void featureScreensComeWholeFromTheirLibrary()
    {
        QCOMPARE(among(mappedHere()), QStringList());
        Storyboard board;
        registerLaunchScreens(board, loadFeatureLibrary);
        std::unique_ptr<ViewController> first(board.instantiateInitialViewController());
        QVERIFY(first);
        QCOMPARE(among(mappedHere()), QStringList());

        std::unique_ptr<ViewController> services(board.instantiateViewController(QStringLiteral("Servicio")));
        QVERIFY(services);
        QCOMPARE(services->storyboard(), &board);
        QVERIFY(!among(mappedHere()).isEmpty());
        QCOMPARE(board.problems(), QStringList());
        QCOMPARE(board.missingDestinations(), QStringList());
        for (const QString &id : board.screenIdentifiers()) {
            std::unique_ptr<ViewController> vc(board.instantiateViewController(id));
            QVERIFY2(vc, qPrintable(id));
        }
    }

    // Without a loadable library of the features' screens the home screen and the menu still work,
    // and every menu entry that needs the library says so in an alert, each time it is tapped,
    // leaving the home screen in front; the log says why the library did not load.
    void anIncompleteInstallationSaysSoAtEveryEntry_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("No such file");
        QTest::newRow("not a library")
            << QByteArray("esto no es una biblioteca\n") << QStringLiteral("libnuvapp_screens.so");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("libnuvapp_screens.so");
        // A library, but not the screens': one the process has loaded already, copied.
        QTest::newRow("another library")
            << mappedLibrary(QStringLiteral("/libz.so")) << QStringLiteral("nuvappRegisterFeatureScreens");
    }

    void anIncompleteInstallationSaysSoAtEveryEntry()
    {
        QFETCH(QByteArray, library);
        QFETCH(QString, why);
        if (QByteArray(QTest::currentDataTag()) == "another library" && library.isEmpty())
            QSKIP("no library of the process to copy");
        QTemporaryDir installed;
        const QString folder = installed.path();
        if (!library.isNull()) {
            QFile file(folder + QStringLiteral("/libnuvapp_screens.so"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(library);
        }
        shelltest::App app([folder](Storyboard &board) {
            registerLaunchScreens(board, [folder](Storyboard &b) { return loadFeatureLibraryIn(folder, b); });
        });
        ViewController *home = app.reveal->frontViewController();
        QTest::ignoreMessage(QtCriticalMsg,
            QRegularExpression(QStringLiteral("cannot be loaded:.*%1").arg(QRegularExpression::escape(why))));
        const QString incomplete
            = QStringLiteral("Instalación incompleta|Falta una parte de NuvApp, así que esta "
                             "sección no se puede abrir. Vuelve a instalar la aplicación o "
                             "avisa a soporte técnico.|problem|Entendido");
        for (int row : { 1, 0, 2, 1 }) {
            SideViewController *side = app.openMenu();
            QVERIFY(side);
            shelltest::tapMenuRow(side, row);
            QTRY_COMPARE(shelltest::alertSummary(), incomplete);
            QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Entendido")));
            QTRY_VERIFY(!shelltest::alert());
            QCOMPARE(app.reveal->frontViewController(), home);
            app.reveal->revealToggle();
            QTRY_COMPARE(app.reveal->frontViewPosition(), FrontViewPosition::Left);
        }
        QVERIFY(!app.window->findChild<QWidget *>(QStringLiteral("PlaceholderFrontViewController")));
    }
};

NUV_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
