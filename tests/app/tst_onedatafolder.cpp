#include "NuvTest.h"

#include "platform/app/DataFolderLock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

using platform::DataFolderLock;

// One application per data folder: a second start on a folder in use is refused before it makes or
// writes anything there, whatever becomes of the files in it, and a crash leaves nothing in the way
// of the next start.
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

    // Where earlier versions kept their lock file.
    QString lockPath() const { return dir + QStringLiteral("/nuvapp.lock"); }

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
            && QTest::qWaitFor([&] { return DataFolderLock::holderOf(dir) == app.processId(); }, 120000);
    }

    // A file of the user's beside the data folder, holding "ajeno".
    QString fileElsewhere() const
    {
        const QString target = dir + QStringLiteral("-elsewhere");
        QFile::remove(target);
        QFile f(target);
        return f.open(QIODevice::WriteOnly) && f.write("ajeno") == 5 ? target : QString();
    }

    static QByteArray contentsOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts `kind` where earlier versions kept their lock file: nothing (the file removed), a hard
    // or symbolic link to `target`, a FIFO or a folder.
    bool plantAtLockFile(const QString &kind, const QString &target) const
    {
        const QByteArray at = QFile::encodeName(lockPath());
        ::unlink(at.constData());
        if (kind == QLatin1String("removed"))
            return true;
        if (kind == QLatin1String("hard link"))
            return ::link(QFile::encodeName(target).constData(), at.constData()) == 0;
        if (kind == QLatin1String("symbolic link"))
            return QFile::link(target, lockPath());
        if (kind == QLatin1String("FIFO"))
            return ::mkfifo(at.constData(), 0600) == 0;
        return QDir().mkdir(lockPath());
    }

    static void lockFileKinds()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "removed", "hard link", "symbolic link", "FIFO", "folder" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

private Q_SLOTS:
    void init() { dir = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction())); }

    // The folder stays held whatever becomes of the files in it: a second start is refused, naming
    // the first, and a file of the user's linked in is left as it was.
    void aSecondStartIsRefusedWhileTheFirstRuns_data()
    {
        lockFileKinds();
        QTest::newRow("nothing changed") << QString();
    }

    void aSecondStartIsRefusedWhileTheFirstRuns()
    {
        QFETCH(QString, kind);
        const QString target = fileElsewhere();
        QVERIFY(!target.isEmpty());
        QProcess first;
        QVERIFY(startHolding(first));
        QVERIFY(kind.isEmpty() || plantAtLockFile(kind, target));
        const auto [code, err] = run("1");
        QCOMPARE(code, 1);
        QVERIFY2(
            err.contains(QStringLiteral("Otra ventana de NuvApp (proceso %1) ya usa la carpeta de datos %2.")
                             .arg(first.processId())
                             .arg(dir)),
            qPrintable(err));
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(contentsOf(target), QByteArray("ajeno"));
        DataFolderLock probe(dir);
        QCOMPARE(probe.take(), DataFolderLock::State::HeldElsewhere);
        first.kill();
        QVERIFY(first.waitForFinished(30000));
    }

    // Nothing of the folder changes: the refused start leaves before it makes or writes anything,
    // the hosted folder included.
    void aRefusedStartTouchesNothing_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("a folder the application has used") << true;
        QTest::newRow("a folder nothing was made in yet") << false;
    }

    void aRefusedStartTouchesNothing()
    {
        QFETCH(bool, used);
        if (used)
            QCOMPARE(run("screen").first, 0);
        DataFolderLock held(dir);
        QCOMPARE(held.take(), DataFolderLock::State::Held);
        const QStringList before = tree();
        QCOMPARE(before.isEmpty(), !used);
        const auto [code, err] = run("1");
        QCOMPARE(code, 1);
        QVERIFY2(err.contains(QStringLiteral("(proceso %1) ya usa la carpeta de datos")
                                  .arg(QCoreApplication::applicationPid())),
            qPrintable(err));
        QCOMPARE(tree(), before);
    }

    // The kernel lets the lock go with its process: nothing a crash leaves behind, nor a lock file
    // of an earlier version, stands in the way of the next start.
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
        QProcess next;
        QVERIFY(startHolding(next));
        next.kill();
        QVERIFY(next.waitForFinished(30000));
    }

    // The file earlier versions kept for their lock is neither read, written nor waited on: a start
    // goes on whatever stands there, and what it leads to is left as it was.
    void whatStandsAtTheOldLockFileIsLeftAlone_data() { lockFileKinds(); }

    void whatStandsAtTheOldLockFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        const QString target = fileElsewhere();
        QVERIFY(!target.isEmpty());
        QVERIFY(plantAtLockFile(kind, target));
        const auto [code, err] = run("1");
        QVERIFY2(code == 0, qPrintable(err));
        QCOMPARE(contentsOf(target), QByteArray("ajeno"));
        QCOMPARE(QFileInfo(lockPath()).isDir(), kind == QLatin1String("folder"));
    }
};

NUV_TEST_MAIN(TestOneDataFolder)
#include "tst_onedatafolder.moc"
