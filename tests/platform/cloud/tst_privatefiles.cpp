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

using namespace platform;
using namespace platform::cloud;

namespace {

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
    if (modeOf(dir) & 077)
        found << dir;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077)
            found << QStringLiteral("%1 (%2)").arg(path).arg(modeOf(path), 0, 8);
    }
    return found;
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
        CloudApp::resetForTests();
        Paths::setHostedDir({});
        ::umask(077);
    }

    void everythingTheAppKeepsIsOwnerOnly()
    {
        ::umask(022);
        const QString data = nuvtest::freshDataDir(QStringLiteral("app"));
        QDir().mkpath(data + QStringLiteral("/hosted"));
        // Made by someone else, readable by all: left so.
        QFile::setPermissions(data, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(data + QStringLiteral("/hosted"), QFileDevice::Permissions(0x7755));

        CloudApp::configure(CloudConfig {});
        QCOMPARE(modeOf(data), mode_t(0755));
        QCOMPARE(modeOf(data + QStringLiteral("/hosted")), mode_t(0755));

        const QString hosted = Paths::hostedDir();
        {
            TreeStore tree;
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
        QVERIFY(UserDefaults::standard().synchronize());

        QStringList wide = opened(data);
        wide.removeAll(data);
        wide.removeAll(QStringLiteral("%1 (755)").arg(hosted));
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join('\n')));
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
        QTest::newRow("data dir missing") << "data" << -1 << false;
        QTest::newRow("hosted folder missing") << "hosted" << -1 << false;
        QTest::newRow("data dir readable by all") << "data" << 0755 << false;
        QTest::newRow("hosted folder readable by its group") << "hosted" << 0750 << false;
        QTest::newRow("data dir sticky and writable by all") << "data" << 01777 << true;
        QTest::newRow("hosted folder sticky and writable by all") << "hosted" << 01777 << true;
        QTest::newRow("data dir shared with its group") << "data" << 02770 << true;
        QTest::newRow("hosted folder shared with its group") << "hosted" << 0770 << true;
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
        if (which == QLatin1String("hosted"))
            config.hostedDir = shared;
        const QString folder = which == QLatin1String("hosted") ? shared : data;
        if (mode >= 0) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        }

        const QString problem = CloudApp::prepareFolders(config);
        QCOMPARE(!problem.isEmpty(), refused);
        if (refused) {
            QVERIFY2(problem.contains(folder) && problem.contains(QStringLiteral("other users")),
                qPrintable(problem));
        }
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(folder), mode_t(mode >= 0 ? mode : 0700));
        if (which == QLatin1String("hosted"))
            QVERIFY(!QFileInfo::exists(data + QStringLiteral("/hosted")));
    }
};

NUV_TEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
