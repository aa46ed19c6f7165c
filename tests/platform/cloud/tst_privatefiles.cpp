/*
 * Checks that the cloud application keeps its data directory and hosted folder private to their
 * owner. Helpers read modes with stat, list what group or others can reach, snapshot each entry's
 * owner and mode with lstat, and build each case's folders from short text steps. One test starts
 * the whole application under a permissive umask and writes through the tree, account, file and
 * defaults stores. The data-driven tests call CloudApp::prepareFolders directly on prepared
 * folders and check its refusal text and the folders it leaves. cleanup resets the application and
 * the hosted-folder setting and restores umask 077 between cases.
 */
#include "NuvTest.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/FileStore.h"
#include "platform/cloud/backend/PasswordHash.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/store/UserDefaults.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platform::cloud;

namespace {

// The tests run as the administrator, who can give a folder to anyone.
constexpr uid_t anotherUser = 4242;

// Returns the permission bits, with the set-user, set-group and sticky bits included; a path stat
// cannot read comes back as 07777, so a missing path counts as open to everyone rather than as
// private.
mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

// Every folder and file below `dir` (and `dir` itself) that group or others can reach.
QStringList opened(const QString &dir)
{
    QStringList found;
    // The root is listed by its bare path, and entries below it with their octal mode, e.g.
    // "/x/hosted (755)"; the test removes both forms for the folders it made wide on purpose.
    if (modeOf(dir) & 077)
        found << dir;
    // Hidden and system entries are walked too, so dot-files and special files the stores leave
    // behind are also checked.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077)
            found << QStringLiteral("%1 (%2)").arg(path).arg(modeOf(path), 0, 8);
    }
    return found;
}

// Every entry below `root` with its kind, owner and mode: what a refused start must leave as it was.
QStringList snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself, not its target, so a change to a link's owner shows even
        // when its target is untouched.
        struct stat info
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &info);
        entries << QStringLiteral("%1 %2 %3").arg(path).arg(info.st_uid).arg(info.st_mode, 0, 8);
    }
    // Sorted so that two snapshots compare equal whatever order the iterator visits entries in.
    entries.sort();
    return entries;
}

// Builds a case's folders from lines such as "dir a/b 0770", "file a", "link a/b ../c" (the link's
// text as given) and "owner a" (given to another user; a link itself, not what it leads to).
void build(const QString &root, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Fields are split on single spaces, so a step's path cannot contain a space; w.at(1) is
        // taken relative to root.
        const QStringList w = step.split(QLatin1Char(' '));
        const QByteArray path = QFile::encodeName(root + QLatin1Char('/') + w.at(1));
        if (w.at(0) == QLatin1String("dir")) {
            // mkpath makes any missing parents under the current umask; only the last folder is
            // given the step's mode.
            QVERIFY(QDir().mkpath(QString::fromUtf8(path)));
            // The mode field is octal text: "0770" becomes 0770 and "01777" keeps the sticky bit.
            QVERIFY(::chmod(path.constData(), mode_t(w.at(2).toUInt(nullptr, 8))) == 0);
        } else if (w.at(0) == QLatin1String("file")) {
            QVERIFY(FileOps::writeFile(QString::fromUtf8(path), "x"));
        } else if (w.at(0) == QLatin1String("link")) {
            // The target is stored as given, so "../docs" resolves relative to the link's own
            // folder.
            QVERIFY(::symlink(QFile::encodeName(w.at(2)).constData(), path.constData()) == 0);
        } else if (w.at(0) == QLatin1String("owner")) {
            // lchown changes the entry or link itself, never what a link leads to; a group of -1
            // leaves the group as it was.
            QVERIFY(::lchown(path.constData(), anotherUser, gid_t(-1)) == 0);
        } else {
            // An unknown keyword fails the case, with the step text as the message.
            QFAIL(qPrintable(step));
        }
    }
}

} // namespace

// Everything the application keeps in the data directory and the hosted folder is its owner's
// alone, even when it was started with a permissive umask or finds folders made earlier; folders it
// did not make keep their mode, and it refuses those other users can write in.
class TestPrivateFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Undoes what the previous case configured, so each case starts from a reset application
        // and the default hosted folder.
        CloudApp::resetForTests();
        Paths::setHostedDir({});
        ::umask(077);
    }

    void everythingTheAppKeepsIsOwnerOnly()
    {
        ::umask(022);
        // With umask 022, anything the application creates without setting a mode itself would
        // come out readable by group and others, so the walk below would catch it.
        const QString data = nuvtest::freshDataDir(QStringLiteral("app"));
        QDir().mkpath(data + QStringLiteral("/hosted"));
        // Made by someone else, readable by all: left so.
        QFile::setPermissions(data, QFileDevice::Permissions(0x7755));
        // Qt's flags 0x7755 give owner and user read, write and execute, and group and others read
        // and execute; this is mode 0755, as the comparisons below check.
        QFile::setPermissions(data + QStringLiteral("/hosted"), QFileDevice::Permissions(0x7755));

        // configure must accept these folders and leave their 0755 modes alone, since group and
        // others can read them but not write in them.
        CloudApp::configure(CloudConfig {});
        QCOMPARE(modeOf(data), mode_t(0755));
        QCOMPARE(modeOf(data + QStringLiteral("/hosted")), mode_t(0755));

        // Every store below is opened on the folder the application resolved, so the walk covers
        // whatever they create.
        const QString hosted = Paths::hostedDir();
        {
            // The stores are destroyed at the end of this scope, before the walk runs.
            TreeStore tree;
            // open, set, create and put are negated because the test expects each to return a
            // false value on success.
            QVERIFY(!tree.open(hosted));
            QVERIFY(!tree.set(QStringLiteral("/Servicio/Acme/Marca"), QStringLiteral("HP")));
            AccountStore accounts(hosted);
            QVERIFY(!accounts.create(QStringLiteral("ana@taller.mx"),
                PasswordHash::make(QStringLiteral("secreto-1"), { 1, 8 }), nuvtest::startTime()));
            const QString pdf = Paths::documentPath(QStringLiteral("NUV_7-3-2019_9-5.pdf"));
            QVERIFY(FileOps::writeFile(pdf, "%PDF-1.4"));
            QVERIFY(!FileStore(hosted).put(
                pdf, QStringLiteral("Acme/SN 1/NUV_7-3-2019_9-5"), nuvtest::startTime()));
        }
        UserDefaults::standard().setValue(QStringLiteral("Tecnico"), QStringLiteral("Ana"));
        // synchronize writes the defaults file now, so its mode is part of the walk.
        QVERIFY(UserDefaults::standard().synchronize());

        // Only the two folders made 0755 on purpose may appear: the data directory is listed bare
        // and the hosted folder with its mode.
        QStringList wide = opened(data);
        wide.removeAll(data);
        wide.removeAll(QStringLiteral("%1 (755)").arg(hosted));
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join('\n')));
        // These existence checks keep an empty list from passing just because nothing was written.
        QVERIFY(QFileInfo::exists(hosted + QStringLiteral("/database.sqlite")));
        QVERIFY(QFileInfo::exists(UserDefaults::standard().filePath()));
    }

    // Missing folders are made owner-only; one that exists is checked and never changed, and one
    // other users can write in (a shared folder, sticky like /tmp or group-shared) is refused by
    // name, whether it came as the data directory or as the hosted folder.
    void foldersTheAppDidNotMake_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refused");
        // A mode of -1 means the folder is not made beforehand. Rows are refused when group or
        // others may write, with or without the sticky or set-group bit, while read-only access
        // such as 0755 or 0750 is accepted.
        QTest::newRow("data dir missing") << "data" << -1 << false;
        QTest::newRow("hosted folder missing") << "hosted" << -1 << false;
        QTest::newRow("data dir readable by all") << "data" << 0755 << false;
        QTest::newRow("hosted folder readable by its group") << "hosted" << 0750 << false;
        QTest::newRow("data dir sticky and writable by all") << "data" << 01777 << true;
        QTest::newRow("hosted folder sticky and writable by all") << "hosted" << 01777 << true;
        QTest::newRow("data dir shared with its group") << "data" << 02770 << true;
        QTest::newRow("hosted folder shared with its group") << "hosted" << 0770 << true;
        // 0703 shows that write access for others alone, with none for the group, is enough for a
        // refusal.
        QTest::newRow("hosted folder writable by others only") << "hosted" << 0703 << true;
    }

    void foldersTheAppDidNotMake()
    {
        QFETCH(QString, which);
        QFETCH(int, mode);
        QFETCH(bool, refused);
        const QString root
            = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        const QString data = root + QStringLiteral("/data");
        const QString shared = root + QStringLiteral("/shared");
        Paths::setDataDir(data);
        CloudConfig config;
        // Rows about the hosted folder configure it outside the data directory; the other rows use
        // the default inside the data directory.
        if (which == QLatin1String("hosted"))
            config.hostedDir = shared;
        const QString folder = which == QLatin1String("hosted") ? shared : data;
        // mkpath and then chmod give the folder the row's exact mode, special bits included,
        // whatever the umask.
        if (mode >= 0) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        }

        const QString problem = CloudApp::prepareFolders(config);
        // An empty message means the folders were accepted.
        QCOMPARE(!problem.isEmpty(), refused);
        if (refused) {
            // A refusal must name the folder and mention other users.
            QVERIFY2(problem.contains(folder) && problem.contains(QStringLiteral("other users")),
                qPrintable(problem));
        }
        QVERIFY(QFileInfo(folder).isDir());
        // A folder that existed keeps its mode whether it was accepted or refused; a missing one
        // is made 0700.
        QCOMPARE(modeOf(folder), mode_t(mode >= 0 ? mode : 0700));
        // A configured hosted folder replaces the default, so data/hosted must not be made beside
        // it.
        if (which == QLatin1String("hosted"))
            QVERIFY(!QFileInfo::exists(data + QStringLiteral("/hosted")));
    }

    // Not only the folder's own mode: what it is once links are followed, whose it is, and every
    // folder and link on the way to it, for the data directory, the hosted folder and the folders
    // kept inside them. A refused start makes nothing, not even the missing folders.
    void foldersAreCheckedByOwnerKindAndWay_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("hosted"); // empty: the data directory's own
        QTest::addColumn<QString>("refusal"); // ROOT stands for the case's folder; empty: accepted

        // Refusals are matched as prefixes, so a row may leave out a trailing mode or uid.
        QTest::newRow("data dir of another user")
            << QStringList { "dir data 0700", "owner data" } << "data"
            << ""
            << "refusing ROOT/data: it belongs to another user (uid 4242)";
        QTest::newRow("hosted folder of another user, readable by all")
            << QStringList { "dir shared 0755", "owner shared" } << "data"
            << "shared"
            << "refusing ROOT/shared: it belongs to another user (uid 4242)";
        // parent is 0777 and data does not exist, so the refusal is about the folder on the way,
        // not the data directory itself.
        QTest::newRow("others can write in the parent")
            << QStringList { "dir parent 0777" } << "parent/data"
            << ""
            << "refusing ROOT/parent/data: other users of the machine can write in the folder ROOT/parent "
               "on the way to it (mode 777)";
        // The group write bit on up is found two levels above data, even though parent and data
        // are 0700.
        QTest::newRow("its group can write two levels up")
            << QStringList { "dir up 0770", "dir up/parent 0700", "dir up/parent/data 0700" }
            << "up/parent/data"
            << ""
            << "refusing ROOT/up/parent/data: other users of the machine can write in the folder ROOT/up";
        QTest::newRow("parent of another user")
            << QStringList { "dir parent 0755", "owner parent" } << "parent/data"
            << ""
            << "refusing ROOT/parent/data: the folder ROOT/parent on the way to it belongs to another user";
        // A sticky folder writable by all, as /tmp is, is accepted on the way when it is the
        // user's own; the next row refuses the same folder once it belongs to another user.
        QTest::newRow("sticky parent writable by all") << QStringList { "dir parent 01777" } << "parent/data"
                                                       << ""
                                                       << "";
        QTest::newRow("sticky parent of another user")
            << QStringList { "dir parent 01777", "owner parent" } << "parent/data"
            << ""
            << "refusing ROOT/parent/data: the folder ROOT/parent on the way to it belongs to another user";
        QTest::newRow("Documents writable by all")
            << QStringList { "dir data 0700", "dir data/Documents 0777" } << "data"
            << ""
            << "refusing ROOT/data/Documents: other users of the machine can write in it (mode 777)";
        QTest::newRow("Preferences of another user")
            << QStringList { "dir data 0700", "dir data/Preferences 0700", "owner data/Preferences" }
            << "data"
            << ""
            << "refusing ROOT/data/Preferences: it belongs to another user";
        // The set-group bit shows in the refusal's mode, 2770, for a folder kept inside the hosted
        // one.
        QTest::newRow("the file store's folder shared with its group")
            << QStringList { "dir data 0700", "dir shared/storage 02770" } << "data"
            << "shared"
            << "refusing ROOT/shared/storage: other users of the machine can write in it (mode 2770)";
        // Links are followed: a data directory that is a link to the user's own 0700 folder is
        // accepted.
        QTest::newRow("data dir a link to the user's folder")
            << QStringList { "dir real 0700", "link data real" } << "data"
            << ""
            << "";
        QTest::newRow("Documents a link to the user's folder")
            << QStringList { "dir data 0700", "dir docs 0700", "link data/Documents ../docs" } << "data"
            << ""
            << "";
        QTest::newRow("data dir a link to another user's folder")
            << QStringList { "dir real 0700", "owner real", "link data real" } << "data"
            << ""
            << "refusing ROOT/data: its target ROOT/real belongs to another user (uid 4242)";
        QTest::newRow("map-tiles a link to a folder others can write in")
            << QStringList { "dir data 0700", "dir tiles 0777", "link data/map-tiles ../tiles" } << "data"
            << ""
            << "refusing ROOT/data/map-tiles: other users of the machine can write in its target ROOT/tiles";
        // The link data belongs to another user while its target real is the user's own; the link
        // alone causes the refusal.
        QTest::newRow("another user's link on the way")
            << QStringList { "dir real 0700", "link data real", "owner data" } << "data/inner"
            << ""
            << "refusing ROOT/data/inner: the link ROOT/data belongs to another user (uid 4242)";
        // A link to a file is refused as not a folder, naming its target; the rows after it put a
        // plain file in each place.
        QTest::newRow("a link to a file as the data dir")
            << QStringList { "file real", "link data real" } << "data"
            << ""
            << "refusing ROOT/data: its target ROOT/real is not a folder";
        QTest::newRow("a file as the data dir") << QStringList { "file data" } << "data"
                                                << ""
                                                << "refusing ROOT/data: it is not a folder";
        QTest::newRow("a file as Preferences")
            << QStringList { "dir data 0700", "file data/Preferences" } << "data"
            << ""
            << "refusing ROOT/data/Preferences: it is not a folder";
        QTest::newRow("a file on the way")
            << QStringList { "file parent" } << "parent/data"
            << ""
            << "refusing ROOT/parent/data: ROOT/parent on the way to it is not a "
               "folder";
    }

    void foldersAreCheckedByOwnerKindAndWay()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, data);
        QFETCH(QString, hosted);
        QFETCH(QString, refusal);
        const QString root
            = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        // The folders are built before the data directory is set, so the application finds them
        // rather than making them.
        build(root, steps);
        Paths::setDataDir(root + QLatin1Char('/') + data);
        CloudConfig config;
        if (!hosted.isEmpty())
            config.hostedDir = root + QLatin1Char('/') + hosted;
        // Taken before the call, so a refusal can be shown to have made or changed nothing.
        const QStringList before = snapshot(root);

        const QString problem = CloudApp::prepareFolders(config);
        if (!refusal.isEmpty()) {
            // ROOT in the expected text is replaced by this case's root before the prefix match.
            QVERIFY2(problem.startsWith(refusal.replace(QStringLiteral("ROOT"), root)), qPrintable(problem));
            // Even the missing folders must not have been made when the start is refused.
            QCOMPARE(snapshot(root), before);
            return;
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The default hosted folder is data/hosted unless one was configured.
        const QString made = hosted.isEmpty() ? data + QStringLiteral("/hosted") : hosted;
        for (const QString &dir : { data, made })
            QVERIFY(QFileInfo(root + QLatin1Char('/') + dir).isDir());
        // No accepted row builds its hosted folder, so the application made it, and it must be
        // 0700.
        QCOMPARE(modeOf(root + QLatin1Char('/') + made), mode_t(0700));
    }
};

NUV_TEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
