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

// The data directory, the hosted folder and everything the application keeps in them are its
// owner's alone, even when it was started with a permissive umask or finds folders made earlier.
class TestPrivateFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        CloudApp::resetForTests();
        ::umask(077);
    }

    void everythingTheAppKeepsIsOwnerOnly()
    {
        ::umask(022);
        const QString data = nuvtest::freshDataDir(QStringLiteral("app"));
        QDir().mkpath(data + QStringLiteral("/hosted"));
        QFile::setPermissions(data, QFileDevice::Permissions(0x7755));
        QVERIFY(modeOf(data) & 055);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("narrowed .*/app from mode 755 to 700"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("narrowed .*/app/hosted from mode 755 to 700"));
        CloudApp::configure(CloudConfig {});
        QCOMPARE(modeOf(data), mode_t(0700));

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

        const QStringList wide = opened(data);
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join('\n')));
        QVERIFY(QFileInfo::exists(hosted + QStringLiteral("/database.sqlite")));
        QVERIFY(QFileInfo::exists(UserDefaults::standard().filePath()));
    }
};

NUV_TEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
