#include "NuvTest.h"

#include "platform/app/FileOps.h"
#include "platform/files/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileOps;
using platform::FileWriter;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

struct stat lstatOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The folders synced while a test watched, each with what the watched name held at that moment
// (empty when it held nothing).
struct Synced
{
    QString folder;
    QByteArray watchedHeld;
};
QString watched;
QList<Synced> synced;

void recordSync(const QString &folder)
{
    synced.append({ folder, QFileInfo::exists(watched) ? readFile(watched) : QByteArray() });
}

} // namespace

// Every file the application keeps is written one way: a new file renamed over the name, the
// folder synced after, a link under the name replaced rather than written through.
class TestFileOps : public QObject
{
    Q_OBJECT

    QString dir;

private Q_SLOTS:
    void init()
    {
        dir = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        synced.clear();
        watched.clear();
    }

    void cleanup() { FileWriter::observeFolderSyncs(nullptr); }

    // After the rename the folder is synced, so that a power cut cannot bring back what the name
    // held before. What a test can see is that the folder is opened and fsync() answers success
    // after the name holds its new contents; whether the disk keeps what it was told is beyond it.
    void everyChangeIsSyncedIntoItsFolder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("writeFile") << "write";
        QTest::newRow("writePrivateFile") << "private";
        QTest::newRow("copyFile") << "copy";
        QTest::newRow("replaceFile") << "replace";
        QTest::newRow("removeFile") << "remove";
    }

    void everyChangeIsSyncedIntoItsFolder()
    {
        QFETCH(QString, change);
        const QString folder = dir + QStringLiteral("/Preferences");
        watched = folder + QStringLiteral("/stored.plist");
        QVERIFY(FileOps::writeFile(watched, "old"));
        const QString other = dir + QStringLiteral("/other");
        QVERIFY(FileOps::writeFile(other, "new"));
        FileWriter::observeFolderSyncs(recordSync);

        QString error;
        bool done = false;
        if (change == QLatin1String("write"))
            done = FileOps::writeFile(watched, "new", &error);
        else if (change == QLatin1String("private"))
            done = FileOps::writePrivateFile(watched, "new", &error);
        else if (change == QLatin1String("copy"))
            done = FileOps::copyFile(other, watched, &error);
        else if (change == QLatin1String("replace"))
            done = FileOps::replaceFile(other, watched, &error);
        else
            done = FileOps::removeFile(watched, &error);
        QVERIFY2(done, qPrintable(error));

        const QByteArray expected = change == QLatin1String("remove") ? QByteArray() : QByteArray("new");
        QVERIFY(!synced.isEmpty());
        QCOMPARE(synced.first().folder, folder);
        QCOMPARE(synced.first().watchedHeld, expected);
        // A rename across folders syncs the one it left as well.
        if (change == QLatin1String("replace"))
            QVERIFY(std::any_of(
                synced.cbegin(), synced.cend(), [&](const Synced &s) { return s.folder == dir; }));
    }

    // A folder made for the file is synced into its parent as well: else the file, synced, could
    // still be lost with the folder's name.
    void aFolderMadeOnTheWayIsSyncedIntoItsParent()
    {
        FileWriter::observeFolderSyncs(recordSync);
        const QString file = dir + QStringLiteral("/Preferences/deep/stored.plist");
        QVERIFY(FileOps::writePrivateFile(file, "new"));
        QStringList folders;
        for (const Synced &s : std::as_const(synced))
            folders << s.folder;
        QCOMPARE(folders,
            QStringList(
                { dir, dir + QStringLiteral("/Preferences"), dir + QStringLiteral("/Preferences/deep") }));
    }

    // Whatever stands under the name is replaced by a new file: a link of either kind is never
    // written through, and the file it leads to keeps its contents and mode.
    void aLinkUnderTheNameIsReplaced_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("symbolic");
        QTest::newRow("writeFile, a symbolic link") << false << true;
        QTest::newRow("writeFile, a hard link") << false << false;
        QTest::newRow("writePrivateFile, a symbolic link") << true << true;
        QTest::newRow("writePrivateFile, a hard link") << true << false;
    }

    void aLinkUnderTheNameIsReplaced()
    {
        QFETCH(bool, owned);
        QFETCH(bool, symbolic);
        const QString target = dir + QStringLiteral("/elsewhere.txt");
        const QString path = dir + QStringLiteral("/Documents/stored.txt");
        QVERIFY(FileOps::writeFile(target, "ajeno"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Documents")));
        const QByteArray from = QFile::encodeName(target);
        const QByteArray to = QFile::encodeName(path);
        QCOMPARE(
            symbolic ? ::symlink(from.constData(), to.constData()) : ::link(from.constData(), to.constData()),
            0);

        QString error;
        QVERIFY2(owned ? FileOps::writePrivateFile(path, "nuevo", &error)
                       : FileOps::writeFile(path, "nuevo", &error),
            qPrintable(error));
        QCOMPARE(readFile(target), QByteArray("ajeno"));
        QCOMPARE(lstatOf(target).st_mode & 07777, mode_t(0644));
        QVERIFY(S_ISREG(lstatOf(path).st_mode));
        QCOMPARE(readFile(path), QByteArray("nuevo"));
        QVERIFY(lstatOf(path).st_ino != lstatOf(target).st_ino);
        if (owned)
            QCOMPARE(lstatOf(path).st_mode & 07777, mode_t(0600));
    }

    // A file replaced by writeFile keeps its mode; the application's own files become owner-only.
    void theModeOfAReplacedFile_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<int>("after");
        QTest::newRow("writeFile") << false << 0640;
        QTest::newRow("writePrivateFile") << true << 0600;
    }

    void theModeOfAReplacedFile()
    {
        QFETCH(bool, owned);
        QFETCH(int, after);
        const QString path = dir + QStringLiteral("/stored.txt");
        QVERIFY(FileOps::writeFile(path, "antes"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QVERIFY(owned ? FileOps::writePrivateFile(path, "después") : FileOps::writeFile(path, "después"));
        QCOMPARE(lstatOf(path).st_mode & 07777, mode_t(after));
        QCOMPARE(readFile(path), QByteArray("después"));
        // Nothing is left beside it.
        QCOMPARE(
            QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({ "stored.txt" }));
    }

    // A name as long as the file system takes is written all the same: the new file beside it gets
    // a shorter name.
    void aNameAtTheLimitIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("255 letters") << QString(255, QLatin1Char('a'));
        QTest::newRow("127 accented letters, 254 bytes") << QString(127, QChar(0xE1));
    }

    void aNameAtTheLimitIsWritten()
    {
        QFETCH(QString, name);
        const QString path = dir + QLatin1Char('/') + name;
        QString error;
        QVERIFY2(FileOps::writeFile(path, "antes", &error), qPrintable(error));
        QVERIFY2(FileOps::writePrivateFile(path, "después", &error), qPrintable(error));
        QCOMPARE(readFile(path), QByteArray("después"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { name });
    }
};

NUV_TEST_MAIN(TestFileOps)
#include "tst_fileops.moc"
