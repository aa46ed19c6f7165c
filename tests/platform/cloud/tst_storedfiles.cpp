#include "NuvTest.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Paths.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/AuthSession.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/backend/BackendLocation.h"
#include "platform/store/BinaryPlistCheck.h"
#include "platform/store/PropertyList.h"
#include "platform/store/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace platform;
using namespace platform::cloud;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

bool isRegularOwnerOnly(const QString &path)
{
    const struct stat info = statOf(path);
    return S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0600;
}

// What stands in place of a stored file, and the file a link leads to (empty when none).
struct Planted
{
    QString target;
    QByteArray targetBytes;
    mode_t targetMode = 0;

    // The target as it was: a link is never written through, nor its target's mode changed.
    bool targetUntouched() const
    {
        if (target.isEmpty())
            return true;
        const struct stat now = statOf(target);
        return (now.st_mode & 07777) == targetMode
            && (S_ISCHR(now.st_mode) || readFile(target) == targetBytes);
    }
};

// Puts `kind` where `path` is expected: a FIFO, a link to a device that never ends, a file larger
// than the reader takes (written by `oversized`), or a link to another file holding `valid`, which
// the reader would take for its own.
void plant(const QString &path, const QString &kind, const QByteArray &valid,
    const std::function<void(const QString &)> &oversized, Planted *planted)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        return;
    }
    if (kind == QLatin1String("oversized")) {
        oversized(path);
        return;
    }
    if (kind == QLatin1String("device")) {
        planted->target = QStringLiteral("/dev/zero");
    } else {
        planted->target = QFileInfo(path).absolutePath() + QStringLiteral("/elsewhere");
        planted->targetBytes = valid;
        QFile other(planted->target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(valid);
        other.close();
        QVERIFY(::chmod(QFile::encodeName(planted->target).constData(), 0644) == 0);
    }
    planted->targetMode = statOf(planted->target).st_mode & 07777;
    QVERIFY(::symlink(QFile::encodeName(planted->target).constData(), name.constData()) == 0);
}

void kinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "device";
    QTest::newRow("a file larger than it may be") << "oversized";
    QTest::newRow("a link to another file") << "link";
}

void writeFile(const QString &path, const QByteArray &head, qint64 hole = 0, const QByteArray &tail = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(head);
    // A hole: it reads as zeros and takes no room on the disk.
    QVERIFY(f.seek(head.size() + hole));
    f.write(tail);
}

} // namespace

// The files the application keeps and reads back are read only when they are regular files of a
// size that fits what they hold, and written as new files that take the name, never through a
// link. Whatever else stands there is set aside or ignored, as a damaged file is.
class TestStoredFiles : public QObject
{
    Q_OBJECT

    const QString email = QStringLiteral("ana.soto@taller.mx");
    const QString password = QStringLiteral("secreto-1");

private Q_SLOTS:
    void initTestCase()
    {
        CloudConfig cheap;
        cheap.passwordOpsLimit = 1;
        cheap.passwordMemLimitKiB = 8;
        CloudApp::configure(cheap);
    }

    void init()
    {
        nuvtest::freshDataDir(QLatin1String(QTest::currentTestFunction()) + QLatin1Char('-')
            + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_"));
        Connectivity::instance().setAirplaneMode(false);
        Auth::resetForTests();
        UserDefaults::standard().reset();
    }

    // The session file: the device is signed out, without waiting or reading without end, and the
    // next sign-in puts an owner-only file of its own in place.
    void sessionFile_data() { kinds(); }
    void sessionFile()
    {
        QFETCH(QString, kind);
        bool done = false;
        std::optional<User> user;
        Auth::auth().createUser(email, password, [&](const std::optional<User> &u, const CloudError &) {
            user = u;
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(user);
        const QString path = AuthSession::filePath(Paths::dataDir());
        const QByteArray live = readFile(path);
        QVERIFY(live.contains(user->uid().toUtf8()));
        QVERIFY(QFile::remove(path));
        // Blanks are allowed in JSON text: only the size is wrong.
        Planted planted;
        plant(
            path, kind, live,
            [&](const QString &at) {
                writeFile(at, live.chopped(1) + QByteArray(AuthSession::maxFileBytes, ' ') + "}");
            },
            &planted);
        if (QTest::currentTestFailed())
            return;

        Auth::resetForTests();
        QVERIFY(!Auth::auth().currentUser());

        done = false;
        Auth::auth().signIn(email, password, [&](const std::optional<User> &u, const CloudError &) {
            user = u;
            done = true;
        });
        QTRY_VERIFY(done);
        QVERIFY(user);
        QVERIFY(isRegularOwnerOnly(path));
        QVERIFY(planted.targetUntouched());
        Auth::resetForTests();
        QCOMPARE(Auth::auth().currentUser(), user);
    }

    // The user defaults: what stands there is moved aside unread and the store starts empty; the
    // next save writes an owner-only file of its own.
    void defaultsFile_data() { kinds(); }
    void defaultsFile()
    {
        QFETCH(QString, kind);
        UserDefaults &store = UserDefaults::standard();
        const QString path = store.filePath();
        const QByteArray valid = PropertyList::encode(QVariantMap { { "Empresa", "Acme" } }).data;
        // A whole list with unused room before its offset table (the trailer's last field says
        // where that table begins): only the size is wrong.
        Planted planted;
        plant(
            path, kind, valid,
            [&](const QString &at) {
                const qint64 table = qint64(qFromBigEndian<quint64>(valid.constData() + valid.size() - 8));
                QByteArray tail = valid.mid(table);
                const qint64 hole = BinaryPlistCheck::maxFileSize;
                qToBigEndian<quint64>(quint64(table + hole), tail.data() + tail.size() - 8);
                writeFile(at, valid.left(table), hole, tail);
            },
            &planted);
        if (QTest::currentTestFailed())
            return;

        store.reload();
        QCOMPARE(store.keys(), QStringList());
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList({ "defaults.plist.corrupt-*" }, QDir::Files | QDir::System)
                     .size(),
            1);

        store.setValue("Empresa", "Nueva");
        QVERIFY(store.synchronize());
        QVERIFY(isRegularOwnerOnly(path));
        QCOMPARE(
            PropertyList::decode(readFile(path)).value, QVariant(QVariantMap { { "Empresa", "Nueva" } }));
        QVERIFY(planted.targetUntouched());
    }

    // A save cut short by a kill leaves its whole new file ("<name>.XXXXXX") beside the stored one;
    // reading the store at the next start removes it. What only looks alike stays.
    void leftoversOfASaveCutShort_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("the user defaults") << false;
        QTest::newRow("the session") << true;
    }

    void leftoversOfASaveCutShort()
    {
        QFETCH(bool, session);
        const QString path
            = session ? AuthSession::filePath(Paths::dataDir()) : UserDefaults::standard().filePath();
        const QDir folder = QFileInfo(path).absoluteDir();
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString name = QFileInfo(path).fileName();
        const QStringList ours { name + QStringLiteral(".QwErTy"), name + QStringLiteral(".abcdef") };
        const QStringList alike { name + QStringLiteral(".corrupt-20190307-090500"),
            name + QStringLiteral(".Qw3rTy"), name + QStringLiteral(".QwErTyU"),
            name + QStringLiteral(".QwErT"), QStringLiteral("other.plist.QwErTy"),
            name + QStringLiteral("QwErTy") };
        for (const QString &file : ours + alike)
            writeFile(folder.filePath(file), QByteArray(64 * 1024, 'x'));
        // Of the form, but nothing a save makes: a link (to a file of the user's) and a folder.
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
        writeFile(elsewhere, "ajeno");
        QVERIFY(QFile::link(elsewhere, folder.filePath(name + QStringLiteral(".LiNkEd"))));
        QVERIFY(folder.mkdir(name + QStringLiteral(".FoLdEr")));

        if (session) {
            Auth::resetForTests();
            QVERIFY(!Auth::auth().currentUser());
        } else {
            UserDefaults::standard().reload();
            QCOMPARE(UserDefaults::standard().keys(), QStringList());
        }
        for (const QString &file : ours)
            QVERIFY2(!QFileInfo::exists(folder.filePath(file)), qPrintable(file));
        for (const QString &file :
            alike + QStringList { name + QStringLiteral(".LiNkEd"), name + QStringLiteral(".FoLdEr") })
            QVERIFY2(QFileInfo(folder.filePath(file)).isSymLink() || QFileInfo::exists(folder.filePath(file)),
                qPrintable(file));
        QCOMPARE(readFile(elsewhere), QByteArray("ajeno"));
    }

    // The data directory's configuration: ignored with a warning, without waiting on it.
    void configFile_data() { kinds(); }
    void configFile()
    {
        QFETCH(QString, kind);
        const QString path = Paths::dataDir() + QStringLiteral("/cloud-config.json");
        const QByteArray valid = R"({"mapsApiKey": "file-key", "hostedDir": "shared"})";
        Planted planted;
        plant(
            path, kind, valid,
            [&](const QString &at) {
                writeFile(at, valid.chopped(1) + QByteArray(BackendLocation::maxConfigFileBytes, ' ') + "}");
            },
            &planted);
        if (QTest::currentTestFailed())
            return;

        QStringList warnings;
        const CloudConfig config = CloudConfig::load({}, &warnings);
        QVERIFY(config.mapsApiKey != QLatin1String("file-key"));
        QVERIFY(config.hostedDir.isEmpty());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(path), qPrintable(warnings.first()));
    }
};

NUV_TEST_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"
