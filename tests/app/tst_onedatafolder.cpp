#include "NuvTest.h"

#include "platform/app/DataFolderLock.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

using platform::DataFolderLock;

// One application per data folder: a second start on a folder in use is refused before it writes
// anything there, and a lock left behind by a crash does not stand in the way of the next start.
class TestOneDataFolder : public QObject
{
    Q_OBJECT

    QString dir;

    // Starts the application on the test's data folder. quitAfter: NUVAPP_QUIT_AFTER_FIRST_FRAME,
    // so that a start ends by itself once it has shown something (empty: it keeps running).
    void start(QProcess &app, const QByteArray &quitAfter) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NUVAPP_DATA_DIR"), dir);
        env.remove(QStringLiteral("NUVAPP_HOSTED_DIR"));
        if (quitAfter.isEmpty())
            env.remove(QStringLiteral("NUVAPP_QUIT_AFTER_FIRST_FRAME"));
        else
            env.insert(QStringLiteral("NUVAPP_QUIT_AFTER_FIRST_FRAME"), QString::fromLatin1(quitAfter));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(NUV_BINARY_DIR "/nuvapp"), {});
    }

    // A start that ends by itself: its exit code, and what it wrote on its error output.
    QPair<int, QString> run(const QByteArray &quitAfter) const
    {
        QProcess app;
        start(app, quitAfter);
        if (!app.waitForFinished(120000)) {
            app.kill();
            app.waitForFinished();
            return { -1, QStringLiteral("did not end") };
        }
        return { app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1,
            QString::fromLocal8Bit(app.readAllStandardError()) };
    }

    QString lockPath() const { return dir + QLatin1Char('/') + DataFolderLock::fileName(); }

    // The process the lock file names.
    qint64 noted() const
    {
        QFile f(lockPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    // Every file and folder under the data folder with its size and last change.
    QStringList tree() const
    {
        QStringList entries;
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries << QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
        }
        entries.sort();
        return entries;
    }

    // The application running on the data folder, once it holds it.
    bool startHolding(QProcess &app) const
    {
        start(app, {});
        return app.waitForStarted(30000)
            && QTest::qWaitFor([&] { return noted() == app.processId(); }, 120000);
    }

private Q_SLOTS:
    void init() { dir = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction())); }

    void aSecondStartIsRefusedWhileTheFirstRuns()
    {
        QProcess first;
        QVERIFY(startHolding(first));
        const auto [code, err] = run("1");
        QCOMPARE(code, 1);
        QVERIFY2(
            err.contains(QStringLiteral("Otra ventana de NuvApp (proceso %1) ya usa la carpeta de datos %2.")
                             .arg(first.processId())
                             .arg(dir)),
            qPrintable(err));
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(noted(), first.processId());
        DataFolderLock probe(dir);
        QCOMPARE(probe.take(), DataFolderLock::State::HeldElsewhere);
        first.kill();
        QVERIFY(first.waitForFinished(30000));
    }

    // Nothing of the folder changes: the refused start leaves before it writes anything.
    void aRefusedStartTouchesNothing()
    {
        QCOMPARE(run("screen").first, 0); // a folder the application has used
        DataFolderLock held(dir);
        QCOMPARE(held.take(), DataFolderLock::State::Held);
        const QStringList before = tree();
        QVERIFY(before.size() >= 2); // the hosted folder and the lock file at least
        const auto [code, err] = run("1");
        QCOMPARE(code, 1);
        QVERIFY2(err.contains(QStringLiteral("ya usa la carpeta de datos")), qPrintable(err));
        QCOMPARE(tree(), before);
    }

    // The kernel lets the lock go with its process: the file a crash leaves behind is taken over.
    void aStartAfterACrashTakesTheFolder_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the holder was killed") << true;
        QTest::newRow("a lock file naming a process that is gone") << false;
    }

    void aStartAfterACrashTakesTheFolder()
    {
        QFETCH(bool, killed);
        if (killed) {
            QProcess crashed;
            QVERIFY(startHolding(crashed));
            crashed.kill();
            QVERIFY(crashed.waitForFinished(30000));
        } else {
            QVERIFY(platform::FileOps::writeFile(lockPath(), "999999999\n"));
        }
        QVERIFY(QFileInfo::exists(lockPath()));
        QProcess next;
        QVERIFY(startHolding(next));
        next.kill();
        QVERIFY(next.waitForFinished(30000));
    }

    // Something else in the lock file's place is never locked, written through or waited on.
    void aLockFileThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a file") << "link";
        QTest::newRow("folder") << "folder";
    }

    void aLockFileThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        const QString target = dir + QStringLiteral("-elsewhere");
        QFile::remove(target);
        QVERIFY(platform::FileOps::writeFile(target, "ajeno"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(lockPath()).constData(), 0600), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(target, lockPath()));
        else
            QVERIFY(QDir().mkdir(lockPath()));
        const auto [code, err] = run("1");
        QCOMPARE(code, 1);
        QVERIFY2(err.contains(QStringLiteral("no es un archivo que NuvApp pueda usar")), qPrintable(err));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("ajeno"));
    }
};

NUV_TEST_MAIN(TestOneDataFolder)
#include "tst_onedatafolder.moc"
