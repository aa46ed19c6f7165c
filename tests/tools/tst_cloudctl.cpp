/*
 * Runs the cloudctl tool as a separate process against a hosted directory that init() prepares
 * through the backend classes. The fixture holds two accounts, a verify mail and a reset mail in
 * the outbox, a few database values and one stored PDF. ctl() puts --hosted-dir and that directory
 * before every command, while tests that choose the directory themselves call nuvtest::cloudctl
 * directly. After a run, the tests read the result back through TreeStore, AccountStore, Outbox
 * and FileStore, so both what the tool prints and what it leaves on disk are checked. The umask
 * goes back to owner-only after each test because one test widens it.
 */
#include "NuvTest.h"

#include "CloudCtlRunner.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/FileStore.h"
#include "platform/cloud/backend/Outbox.h"
#include "platform/cloud/backend/PasswordHash.h"
#include "platform/cloud/backend/PrivateFiles.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platform::cloud;

namespace {

// A small PasswordHash cost keeps the fixture's two hashes quick to make.
const PasswordHash::Cost cheap { 1, 8 };

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    // Only the permission and special bits are kept. A failed stat gives 07777, which every mode
    // check here treats as wrong, so a path that cannot be read never passes.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

} // namespace

// cloudctl driven as an administrator would, on a hosted directory prepared through the backend.
class TestCloudCtl : public QObject
{
    Q_OBJECT

    QString hosted;
    // The uid of the first account, known only once init() has created it; the listing and session
    // tests compare against it.
    QString anaUid;

    // Prepending the value and then the option leaves the arguments as --hosted-dir, the
    // directory, then the caller's command; limitMs bounds how long the run may take.
    nuvtest::CloudCtlRun ctl(QStringList args, const QByteArray &input = {}, int limitMs = 60000)
    {
        args.prepend(hosted);
        args.prepend(QStringLiteral("--hosted-dir"));
        return nuvtest::cloudctl(args, input, limitMs);
    }

    // A new AccountStore for each lookup, so each lookup reads the store as the tool left it.
    std::optional<Account> account(const QString &email) { return AccountStore(hosted).byEmail(email); }

private Q_SLOTS:
    // The fixtures are made as the application makes them: owner-only.
    void initTestCase() { PrivateFiles::restrictProcess(); }
    // initTestCase makes the process owner-only, and hostedFilesAreOwnerOnly widens the umask to
    // 022, so 077 is restored before the next test builds its fixtures.
    void cleanup() { ::umask(077); }

    void init()
    {
        // Each test function gets its own data directory, named after it, with the hosted
        // directory inside.
        const QString data = nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        hosted = data + QStringLiteral("/hosted");
        QDir().mkpath(hosted);
        {
            AccountStore accounts(hosted);
            Account ana;
            // create, post, open, set and put report an error as a true value, so each call is
            // verified false.
            QVERIFY(!accounts.create(QStringLiteral("ana@taller.mx"),
                PasswordHash::make(QStringLiteral("secreto-1"), cheap), nuvtest::startTime(), &ana));
            anaUid = ana.uid;
            QVERIFY(!accounts.create(QStringLiteral("beto@taller.mx"),
                PasswordHash::make(QStringLiteral("secreto-2"), cheap), nuvtest::startTime().addSecs(60)));
            Outbox outbox(accounts);
            // One verify mail for the first account and one reset mail for the second; the verify,
            // outbox and password tests count on these two.
            QVERIFY(!outbox.post(
                OutboxMail::Kind::Verify, QStringLiteral("ana@taller.mx"), nuvtest::startTime()));
            QVERIFY(!outbox.post(
                OutboxMail::Kind::Reset, QStringLiteral("beto@taller.mx"), nuvtest::startTime()));
        }
        {
            TreeStore tree;
            QVERIFY(!tree.open(hosted));
            QVERIFY(!tree.set(QStringLiteral("/Version"), QStringLiteral("1.2")));
            // A counter nested several levels deep gives the subtree, delete and directory tests a
            // branch to work on.
            QVERIFY(!tree.set(QStringLiteral("/Estadisticas/Anual/2019/3/Preventivo"), qint64(4)));
        }
        {
            const QString local = data + QStringLiteral("/local.pdf");
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length 18 is given explicitly because the data holds a NUL byte, which would end
            // a plain C string; the cat test expects these exact bytes, 0xFF included.
            f.write(QByteArray("%PDF-1.4\n\x00\x01\xff binary", 18));
            f.close();
            // The stored name has dots and spaces in its folder names: a file name may hold them,
            // though a database key may not.
            QVERIFY(!FileStore(hosted).put(
                local, QStringLiteral("Acme S.A./SN 1/NUV_7-3-2019_9-5"), nuvtest::startTime()));
        }
    }

    void goodAndBadCalls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        // Across the rows, exit code 0 means success, 1 a refused path, value, account or folder,
        // and 2 wrong usage such as a missing or extra argument or an unknown command.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outContains");
        QTest::addColumn<QString>("errContains");

        const QByteArray none;
        QTest::newRow("get leaf") << QStringList { "get", "/Version" } << none << 0 << "\"1.2\""
                                  << "";
        // A path without a leading slash names the same node, and a subtree is printed as JSON.
        QTest::newRow("get subtree") << QStringList { "get", "Estadisticas/Anual" } << none << 0
                                     << "\"Preventivo\": 4"
                                     << "";
        // A node that does not exist prints null and still succeeds.
        QTest::newRow("get absent") << QStringList { "get", "/Nada" } << none << 0 << "null"
                                    << "";
        // "Acme S.A." holds dots, which a key cannot, so even a read is refused, and the message
        // names the key.
        QTest::newRow("get bad key") << QStringList { "get", "/Servicio/Acme S.A." } << none << 1 << ""
                                     << "Acme S.A.";
        QTest::newRow("set") << QStringList { "set", "/Version", "\"1.3\"" } << none << 0 << ""
                             << "";
        QTest::newRow("set bad JSON") << QStringList { "set", "/Version", "{\"a\":" } << none << 1 << ""
                                      << "bad JSON";
        QTest::newRow("set bad key") << QStringList { "set", "/QRDatabase/a#b", "1" } << none << 1 << ""
                                     << "a#b";
        QTest::newRow("set no value") << QStringList { "set", "/Version" } << none << 2 << ""
                                      << "usage";
        QTest::newRow("delete") << QStringList { "delete", "/Estadisticas" } << none << 0 << ""
                                << "";
        // Every way of naming the root.
        for (const char *root : { "", "/", "///" }) {
            // An empty path, "/" and "///" all name the root, and set or delete on the root is
            // refused with a hint to give --whole-database.
            QTest::addRow("set root \"%s\"", root) << QStringList { "set", root, "{}" } << none << 1 << ""
                                                   << "--whole-database";
            QTest::addRow("delete root \"%s\"", root) << QStringList { "delete", root } << none << 1 << ""
                                                      << "--whole-database";
        }
        // The position counts characters of the key from zero: in "a", U+0085, "b" the control is
        // character 1.
        QTest::newRow("C1 control in a key")
            << QStringList { "set", QStringLiteral("/Servicio/a\u0085b"), "1" } << none << 1 << ""
            << "U+0085) at character 1";
        QTest::newRow("C0 control in a key")
            << QStringList { "get", QStringLiteral("/a\u001bb") } << none << 1 << ""
            << "U+001B) at character 1";
        // The limit counts UTF-8 bytes: 384 copies of ñ take two bytes each, 768 in all, which
        // passes, while 769 one-byte letters are one too many.
        QTest::newRow("key of 768 bytes")
            << QStringList { "set", "/" + QString(384, QChar(0xF1)), "1" } << none << 0 << ""
            << "";
        QTest::newRow("key of 769 bytes")
            << QStringList { "set", "/" + QString(769, 'k'), "1" } << none << 1 << ""
            << "longer than 768";
        QTest::newRow("key of 100 KB")
            << QStringList { "delete", "/" + QString(100000, 'k') } << none << 1 << ""
            << "longer than 768";
        // The same limit holds for keys inside the JSON value, not only for the path.
        QTest::newRow("key of 769 bytes in the value")
            << QStringList { "set", "/Servicio", "{\"" + QString(769, 'k') + "\": 1}" } << none << 1 << ""
            << "longer than 768";
        // One less than the smallest 64-bit integer is refused with the number and its byte
        // offset; the smallest integer itself is accepted.
        QTest::newRow("integer below 64 bits")
            << QStringList { "set", "/n", "-9223372036854775809" } << none << 1 << ""
            << "-9223372036854775809 at byte 0 does not fit in 64 bits";
        // The offset counts bytes from the start of the JSON: the digits after "b": begin at byte
        // 16.
        QTest::newRow("integer above 64 bits")
            << QStringList { "set", "/n", "{\"a\": [1], \"b\": 18446744073709551616}" } << none << 1 << ""
            << "at byte 16 does not fit";
        QTest::newRow("smallest integer")
            << QStringList { "set", "/n", "-9223372036854775808" } << none << 0 << ""
            << "";
        // The escape decodes to U+0085 inside the value, so the message gives the key path within
        // the value and the character's index in the decoded string.
        QTest::newRow("control character in a value")
            << QStringList { "set", "/Servicio", "{\"Nota\": \"a\\u0085b\"}" } << none << 1 << ""
            << "value at /Nota: control character U+0085 at character 1";
        // A raw control is reported at its character index in the JSON text: the quote is 0, the a
        // is 1 and the bell is 2.
        QTest::newRow("raw control character in the JSON")
            << QStringList { "set", "/Nota", QStringLiteral("\"a\u0007\"") } << none << 1 << ""
            << "U+0007 at character 2";
        // The index counts characters, not bytes: ñ counts once, so the control lands at 8.
        QTest::newRow("raw C1 control character in the JSON")
            << QStringList { "set", "/Nota", QStringLiteral("{\"ñ\": \"a\u0085\"}") } << none << 1 << ""
            << "U+0085 at character 8";
        // An escaped newline and tab are accepted in a value.
        QTest::newRow("line breaks in a value")
            << QStringList { "set", "/Nota", "\"uno\\ndos\\tfin\"" } << none << 0 << ""
            << "";
        // A value of "-" reads the JSON from standard input, here with newlines around it.
        QTest::newRow("value from standard input")
            << QStringList { "set", "/Nota", "-" } << QByteArray("{\n  \"a\": \"b\"\n}\n") << 0 << ""
            << "";
        // Standard input must be valid UTF-8: the 0xFF at byte 3 is refused, and below it so is
        // the overlong two-byte form starting at byte 1.
        QTest::newRow("invalid UTF-8 on standard input")
            << QStringList { "set", "/Nota", "-" } << QByteArray("\"ab\xff\"") << 1 << ""
            << "standard input: invalid UTF-8 at byte 3";
        QTest::newRow("overlong UTF-8 on standard input")
            << QStringList { "set", "/Nota", "-" } << QByteArray("\"\xc0\xaf\"") << 1 << ""
            << "invalid UTF-8 at byte 1";
        // An escaped surrogate is a character only as the first half of a pair followed by the
        // second: alone it would be stored as bytes that are not UTF-8, and two such keys as one.
        QTest::newRow("lone high surrogate in a value")
            << QStringList { "set", "/Nota", "\"a\\ud800\"" } << none << 1 << ""
            << "lone surrogate \\ud800 at byte 2";
        // Surrogate offsets point at the backslash of the escape in the JSON bytes: byte 2 above,
        // and byte 10 here, inside a key.
        QTest::newRow("lone low surrogate in a key")
            << QStringList { "set", "/Servicio", "{\"x\": 1, \"\\uDC00\": 2}" } << none << 1 << ""
            << "lone surrogate \\uDC00 at byte 10";
        // A high surrogate only counts when a low one directly follows it; in these rows the first
        // escape that breaks the pairing is the one reported.
        QTest::newRow("high surrogate followed by a letter")
            << QStringList { "set", "/Nota", "\"\\ud83dx\"" } << none << 1 << ""
            << "lone surrogate \\ud83d at byte 1";
        QTest::newRow("pair in reverse order")
            << QStringList { "set", "/Nota", "\"\\ude00\\ud83d\"" } << none << 1 << ""
            << "lone surrogate \\ude00 at byte 1";
        QTest::newRow("two high surrogates")
            << QStringList { "set", "/Nota", "\"\\ud83d\\ud83d\\ude00\"" } << none << 1 << ""
            << "lone surrogate \\ud83d at byte 1";
        // The offset on standard input counts the newline and indentation too, so the escape
        // starts at byte 10.
        QTest::newRow("lone surrogate on standard input")
            << QStringList { "set", "/Nota", "-" } << QByteArray("{\n  \"a\": \"\\udfff\"\n}") << 1 << ""
            << "standard input: lone surrogate \\udfff at byte 10";
        QTest::newRow("surrogate pair")
            << QStringList { "set", "/Nota", "\"\\ud83d\\ude00\"" } << none << 0 << ""
            << "";
        // An escaped backslash followed by "ud800" is plain text, not an escape, so it is
        // accepted.
        QTest::newRow("escaped backslash before u")
            << QStringList { "set", "/Nota", "\"\\\\ud800\"" } << none << 0 << ""
            << "";
        QTest::newRow("delete bad key") << QStringList { "delete", "/a$b" } << none << 1 << ""
                                        << "a$b";
        // The listing shows each address with its verification state, separated by a tab.
        QTest::newRow("users") << QStringList { "users" } << none << 0 << "ana@taller.mx\tunverified"
                               << "";
        // The address is matched regardless of case, and the message names the stored lower-case
        // form.
        QTest::newRow("verify") << QStringList { "verify", "ANA@taller.mx" } << none << 0
                                << "verified ana@taller.mx (1"
                                << "";
        QTest::newRow("verify unknown") << QStringList { "verify", "nadie@taller.mx" } << none << 1 << ""
                                        << "no account for nadie@taller.mx";
        // A new password may not be given as an argument, only on standard input; an argument is a
        // usage error.
        QTest::newRow("set-password refuses an argument")
            << QStringList { "set-password", "beto@taller.mx", "nueva-clave" } << none << 2 << ""
            << "never from an argument";
        // The trailing newline on standard input ends the password and is not part of it.
        QTest::newRow("set-password stdin")
            << QStringList { "set-password", "beto@taller.mx" } << QByteArray("nueva-clave\n") << 0
            << "password set for beto@taller.mx (1"
            << "";
        QTest::newRow("set-password empty stdin")
            << QStringList { "set-password", "beto@taller.mx" } << none << 1 << ""
            << "no password";
        // Five characters are refused; the message asks for at least six.
        QTest::newRow("set-password weak")
            << QStringList { "set-password", "beto@taller.mx" } << QByteArray("12345\n") << 1 << ""
            << "at least 6";
        QTest::newRow("set-password unknown")
            << QStringList { "set-password", "nadie@taller.mx" } << QByteArray("nueva-clave\n") << 1 << ""
            << "no account";
        // Each mail is listed as its kind, its address and its time in UTC, separated by tabs.
        QTest::newRow("outbox") << QStringList { "outbox" } << none << 0
                                << "verify\tana@taller.mx\t2019-03-07T09:05:00Z"
                                << "";
        QTest::newRow("outbox extra argument") << QStringList { "outbox", "x" } << none << 2 << ""
                                               << "usage";
        // Each file is listed as its stored name, then its size (18 bytes here), then further
        // columns.
        QTest::newRow("files") << QStringList { "files" } << none << 0
                               << "Acme S.A./SN 1/NUV_7-3-2019_9-5\t18\t"
                               << "";
        QTest::newRow("cat") << QStringList { "cat", "Acme S.A./SN 1/NUV_7-3-2019_9-5" } << none << 0
                             << "%PDF-1.4"
                             << "";
        QTest::newRow("cat missing") << QStringList { "cat", "Acme S.A./SN 1/NUV_1" } << none << 1 << ""
                                     << "no file";
        // "/" cleans to an empty path, which cat refuses.
        QTest::newRow("cat root") << QStringList { "cat", "/" } << none << 1 << ""
                                  << "non-empty path";
        QTest::newRow("unknown command") << QStringList { "frob" } << none << 2 << ""
                                         << "unknown command frob";
        QTest::newRow("no command") << QStringList {} << none << 2 << ""
                                    << "no command";
    }

    void goodAndBadCalls()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, outContains);
        QFETCH(QString, errContains);
        const auto run = ctl(args, input);
        // On failure, the tool's error output becomes the message.
        QVERIFY2(run.exitCode == exitCode, run.err.constData());
        QVERIFY2(run.out.contains(outContains.toUtf8()), run.out.constData());
        QVERIFY2(run.err.contains(errContains.toUtf8()), run.err.constData());
        // A successful run must write nothing to standard error.
        if (exitCode == 0)
            QVERIFY2(run.err.isEmpty(), run.err.constData());
    }

    void writesChangeTheDatabaseAndBadOnesChangeNothing()
    {
        // Colons and spaces may stand in a key where dots may not, hence "Acme S:A:".
        QCOMPARE(ctl({ "set", "/Servicio/Acme S:A:/Informacion", "{\"Ciudad\": \"León\", \"Activo\": true}" })
                     .exitCode,
            0);
        // The refused write must leave /Version at its fixture value, which is checked below.
        QCOMPARE(ctl({ "set", "/Version", "{\"a\":" }).exitCode, 1);
        QCOMPARE(ctl({ "delete", "/Estadisticas/Anual/2019" }).exitCode, 0);

        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        QCOMPARE(tree.value(QStringLiteral("/Servicio/Acme S:A:/Informacion/Ciudad")).toString(),
            QStringLiteral("León"));
        QCOMPARE(tree.value(QStringLiteral("/Servicio/Acme S:A:/Informacion/Activo")).toBool(), true);
        QCOMPARE(tree.value(QStringLiteral("/Version")).toString(), QStringLiteral("1.2"));
        QVERIFY(!tree.exists(QStringLiteral("/Estadisticas")));
    }

    void rootIsReplacedOnlyWhenAskedFor()
    {
        // Without --whole-database, neither call changes the tree, as the next block checks.
        QCOMPARE(ctl({ "set", "", "{}" }).exitCode, 1);
        QCOMPARE(ctl({ "delete", "///" }).exitCode, 1);
        {
            TreeStore tree;
            QVERIFY(!tree.open(hosted));
            QCOMPARE(tree.value(QStringLiteral("/Version")).toString(), QStringLiteral("1.2"));
        }
        // The option may come before the path, as here, or after it, as in the delete below.
        QCOMPARE(ctl({ "set", "--whole-database", "/", "{\"Version\": \"2.0\"}" }).exitCode, 0);
        {
            TreeStore tree;
            QVERIFY(!tree.open(hosted));
            QCOMPARE(tree.value(QStringLiteral("/")),
                QVariant(QVariantMap { { "Version", QStringLiteral("2.0") } }));
        }
        QCOMPARE(ctl({ "delete", "/", "--whole-database" }).exitCode, 0);
        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        // Deleting the root leaves no value at all, not an empty map.
        QVERIFY(!tree.value(QStringLiteral("/")).isValid());
    }

    // The exact integer, the exact text: nothing is rounded or replaced on the way in.
    void valuesArriveUnchanged()
    {
        // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold exactly, so it only
        // comes back unchanged if it is kept as an integer.
        QCOMPARE(
            ctl({ "set", "/n", "{\"min\": -9223372036854775808, \"big\": 9007199254740993}" }).exitCode, 0);
        QCOMPARE(ctl({ "get", "/n/min" }).out.trimmed(), QByteArray("-9223372036854775808"));
        QCOMPARE(ctl({ "get", "/n/big" }).out.trimmed(), QByteArray("9007199254740993"));
        // The escaped surrogate pair must be stored as one character outside the basic plane.
        QCOMPARE(ctl({ "set", "/Cara", "\"\\ud83d\\ude00\"" }).exitCode, 0);

        // Larger than one command-line argument may be. Under a full parallel load this run alone
        // has taken a minute and a half; it is given four, within the test function's own limit.
        const QByteArray big(50 * 1024 * 1024, 'x');
        const auto run = ctl({ "set", "/Grande", "-" }, '"' + big + "\"\n", 240000);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        // The value is all x, so comparing its Latin-1 bytes compares every character.
        QCOMPARE(tree.value(QStringLiteral("/Grande")).toString().toLatin1(), big);
        QCOMPARE(tree.value(QStringLiteral("/Cara")).toString(), QStringLiteral("\U0001F600"));
    }

    // Bytes that are not UTF-8 in an argument: refused, not turned into U+FFFD.
    void invalidUtf8ArgumentIsRefused()
    {
        QProcess p;
        // The shell builds the key argument with a trailing 0xFF byte, which a QString argument,
        // encoded as UTF-8, could not carry; $0 is the tool's path and $1 the hosted directory.
        p.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" --hosted-dir \"$1\" set \"$(printf '/Clave\\377')\" 1"),
                nuvtest::cloudctlPath(), hosted });
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        // Arguments are counted from the first after the program: --hosted-dir, the directory,
        // set, then the key, where 0xFF follows the six bytes of "/Clave".
        QVERIFY2(p.readAllStandardError().contains("argument 4: invalid UTF-8 at byte 6"), "wrong message");
        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        // Only the fixture's two top-level keys remain, so nothing was written.
        QCOMPARE(tree.value(QStringLiteral("/")).toMap().keys(), (QStringList { "Estadisticas", "Version" }));
    }

    // Started with a permissive umask, on a folder others can read: the folder is left as it is,
    // and a backend it creates is the owner's alone.
    void hostedFilesAreOwnerOnly()
    {
        ::umask(022);
        // These Qt permission flags stand for the POSIX mode 0755, which the tool must leave
        // unchanged.
        QVERIFY(QFile::setPermissions(hosted, QFileDevice::Permissions(0x7755)));
        auto run = ctl({ "get", "/Version" });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(modeOf(hosted), mode_t(0755));

        // A sibling directory that does not exist yet, so cloudctl creates the whole backend under
        // it while the umask is 022.
        const QString fresh = QFileInfo(hosted).absolutePath() + QStringLiteral("-fresh");
        QDir(fresh).removeRecursively();
        run = nuvtest::cloudctl({ "--data-dir", fresh, "set", "/Version", "\"2.0\"" });
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(QFileInfo::exists(fresh + QStringLiteral("/hosted/database.sqlite")));
        QStringList wide;
        QDirIterator it(
            fresh, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Any group or other permission bit on any created entry fails the test, and the
            // message lists those paths.
            if (modeOf(path) & 077)
                wide << path;
        }
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join('\n')));
    }

    // A folder other users can write in (sticky like /tmp, or shared with a group) is refused by
    // name, even for a read, and left exactly as it was: the data directory as the hosted folder.
    void foldersOthersCanWriteInAreRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("command");
        QTest::newRow("hosted folder sticky, get") << "--hosted-dir"
                                                   << "hosted" << 01777 << QStringList { "get", "/Version" };
        QTest::newRow("hosted folder of a group, users") << "--hosted-dir"
                                                         << "hosted" << 02770 << QStringList { "users" };
        QTest::newRow("hosted folder of a group, set")
            << "--hosted-dir"
            << "hosted" << 0775 << QStringList { "set", "/Version", "\"2.0\"" };
        QTest::newRow("data dir sticky, get") << "--data-dir"
                                              << "data" << 01777 << QStringList { "get", "/Version" };
        QTest::newRow("data dir of a group, files") << "--data-dir"
                                                    << "data" << 0770 << QStringList { "files" };
        QTest::newRow("data dir's hosted folder of a group")
            << "--data-dir"
            << "hosted" << 0770 << QStringList { "get", "/Version" };
    }

    void foldersOthersCanWriteInAreRefusedAndLeftAlone()
    {
        QFETCH(QString, option);
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QStringList, command);
        // The data directory is the hosted folder's parent.
        const QString data = QFileInfo(hosted).absolutePath();
        const QString shared = folder == QLatin1String("hosted") ? hosted : data;
        // Each row's mode lets group or others write: sticky 01777, setgid 02770, 0775 and 0770.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), mode_t(mode)) == 0);
        const auto run = nuvtest::cloudctl(
            QStringList { option, option == QLatin1String("--hosted-dir") ? hosted : data } + command);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains("refusing " + shared.toUtf8() + ": other users of the machine can write in it"),
            run.err.constData());
        // The refused folder keeps exactly the mode it was given.
        QCOMPARE(modeOf(shared), mode_t(mode));
        // Owner-only again, so that TreeStore can open the hosted folder and show the value was
        // not changed.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0700) == 0);
        TreeStore tree;
        QVERIFY(!tree.open(hosted));
        QCOMPARE(tree.value(QStringLiteral("/Version")).toString(), QStringLiteral("1.2"));
    }

    // Whose a folder is and the folders on the way to it count as much as its mode, and so do the
    // folders the backend keeps inside the hosted folder; nothing is changed.
    void foldersOfOthersOrOnAWayOthersControlAreRefused_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the data directory
        QTest::addColumn<int>("mode"); // -1: given to another user
        QTest::addColumn<QString>("refusal"); // DATA stands for the data directory
        QTest::newRow("hosted folder of another user")
            << "hosted" << -1 << "refusing DATA/hosted: it belongs to another user (uid 4242)";
        QTest::newRow("others can write in the hosted folder's parent")
            << "." << 0777
            << "refusing DATA/hosted: other users of the machine can write in the folder DATA on the way to "
               "it";
        QTest::newRow("the file store's folder writable by all")
            << "hosted/storage" << 0777
            << "refusing DATA/hosted/storage: other users of the machine can write in it";
    }

    void foldersOfOthersOrOnAWayOthersControlAreRefused()
    {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        const QString data = QFileInfo(hosted).absolutePath();
        // cleanPath turns the "." row into the data directory itself, the parent of the hosted
        // folder.
        const QByteArray changed = QFile::encodeName(QDir::cleanPath(data + QLatin1Char('/') + folder));
        QVERIFY(mode < 0 ? ::chown(changed.constData(), 4242, gid_t(-1)) == 0
                         : ::chmod(changed.constData(), mode_t(mode)) == 0);
        const auto run = ctl({ "get", "/Version" });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(refusal.replace(QStringLiteral("DATA"), data).toUtf8()), run.err.constData());
        // The refusal comes before any output, so a read prints nothing at all.
        QVERIFY(run.out.isEmpty());
    }

    void fileNamesAreListedWithControlsEscaped()
    {
        const QString local = QFileInfo(hosted).absolutePath() + QStringLiteral("/x.pdf");
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QVERIFY(!FileStore(hosted).put(
            local, QStringLiteral("Acme\n\u001b[2J\\\u0085/NUV_1"), nuvtest::startTime()));
        const auto run = ctl({ "files" });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Acme\\n\\u001b[2J\\\\\\u0085/NUV_1\t1\t"), run.out.constData());
        // Two lines: the fixture's file and this one.
        QCOMPARE(run.out.count('\n'), 2);
    }

    void verifyAppliesOnlyThatAddressesMail()
    {
        QCOMPARE(ctl({ "verify", "ana@taller.mx" }).exitCode, 0);
        QVERIFY(account(QStringLiteral("ana@taller.mx"))->verified);
        QVERIFY(!account(QStringLiteral("beto@taller.mx"))->verified);
        AccountStore accounts(hosted);
        // Only the verified account's mail is taken out of the outbox; the other account's reset
        // mail stays.
        const QList<OutboxMail> left = Outbox(accounts).list();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().address, QStringLiteral("beto@taller.mx"));
    }

    void setPasswordReplacesTheHash()
    {
        QString betoSession, anaSession;
        {
            AccountStore accounts(hosted);
            QVERIFY(!accounts.startSession(
                account(QStringLiteral("beto@taller.mx"))->uid, nuvtest::startTime(), &betoSession));
            QVERIFY(!accounts.startSession(anaUid, nuvtest::startTime(), &anaSession));
        }
        // The trailing CR LF is dropped, while the inner space and the ñ stay part of the
        // password.
        QCOMPARE(ctl({ "set-password", "beto@taller.mx" }, "nueva clave ñ\r\n").exitCode, 0);
        const Account beto = *account(QStringLiteral("beto@taller.mx"));
        // Whoever signed in with the old password is signed out; other accounts stay signed in.
        QVERIFY(!AccountStore(hosted).isLiveSession(beto.uid, betoSession));
        QVERIFY(AccountStore(hosted).isLiveSession(anaUid, anaSession));
        QVERIFY(PasswordHash::verify(beto.passwordHash, QStringLiteral("nueva clave ñ")));
        // The new password is never echoed to standard output.
        QVERIFY(!ctl({ "set-password", "beto@taller.mx" }, "otra-clave\n").out.contains("otra-clave"));
        QVERIFY(!PasswordHash::verify(beto.passwordHash, QStringLiteral("secreto-2")));
        AccountStore accounts(hosted);
        // The outbox falls from the fixture's two mails to one once the second account's password
        // is set.
        QCOMPARE(Outbox(accounts).list().size(), 1);
        // Refused changes leave the old password working.
        QCOMPARE(ctl({ "set-password", "ana@taller.mx" }, "corta\n").exitCode, 1);
        QVERIFY(PasswordHash::verify(
            account(QStringLiteral("ana@taller.mx"))->passwordHash, QStringLiteral("secreto-1")));
    }

    void listingsHideSecrets()
    {
        AccountStore accounts(hosted);
        const QList<OutboxMail> mails = Outbox(accounts).list();
        // Neither listing may show any mail's token or any text of an argon2 hash, yet the first
        // account's uid must appear.
        const QByteArray out = ctl({ "outbox" }).out + ctl({ "users" }).out;
        for (const OutboxMail &m : mails)
            QVERIFY(!out.contains(m.token.toLatin1()));
        QVERIFY(!out.contains("argon2"));
        QVERIFY(out.contains(anaUid.toLatin1()));
    }

    void catWritesTheExactBytes()
    {
        // Repeated slashes collapse, so this names the fixture's file.
        const auto run = ctl({ "cat", "//Acme S.A.//SN 1/NUV_7-3-2019_9-5" });
        QCOMPARE(run.exitCode, 0);
        // All 18 bytes must arrive unchanged, NUL and 0xFF included.
        QCOMPARE(run.out, QByteArray("%PDF-1.4\n\x00\x01\xff binary", 18));
    }

    void directoryChoice_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errContains");
        // DATA stands for the case's data directory, known only once init() has run.
        QTest::newRow("data dir") << QStringList { "--data-dir", "DATA" } << 0 << "";
        QTest::newRow("data dir with equals") << QStringList { "--data-dir=DATA" } << 0 << "";
        QTest::newRow("hosted dir") << QStringList { "--hosted-dir", "DATA/hosted" } << 0 << "";
        // A missing hosted directory is refused and is not created, which the else branch below
        // checks.
        QTest::newRow("missing hosted dir")
            << QStringList { "--hosted-dir", "DATA/nowhere" } << 1 << "no hosted directory";
        // An option without its value is a usage error, exit 2.
        QTest::newRow("option without value") << QStringList { "--data-dir" } << 2 << "needs a directory";
        // OTHER is a second data directory whose configuration file points at DATA/hosted, relative
        // to itself, as the application would read it.
        QTest::newRow("data dir's configuration file") << QStringList { "--data-dir", "OTHER" } << 0 << "";
        QTest::newRow("hosted dir beats the configuration file") << QStringList { "--data-dir", "OTHER",
            "--hosted-dir", "DATA/nowhere" } << 1 << "no hosted directory";
    }

    void directoryChoice()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, errContains);
        const QString other = QFileInfo(hosted).absolutePath() + QStringLiteral("-other");
        QDir().mkpath(other);
        QFile config(other + QStringLiteral("/cloud-config.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The configuration names the hosted folder as "../" plus the data directory's own name
        // plus "/hosted", which works because OTHER sits next to the data directory.
        config.write("{\"hostedDir\": \"../" + QFileInfo(hosted).absolutePath().section('/', -1).toUtf8()
            + "/hosted\"}");
        config.close();
        QStringList args = options;
        args.replaceInStrings(QStringLiteral("OTHER"), other);
        args.replaceInStrings(QStringLiteral("DATA"), QFileInfo(hosted).absolutePath());
        // Rows that end in a usage error are run without a command; every other row lists the
        // users, so success shows the first account.
        if (exitCode != 2)
            args << QStringLiteral("users");
        const auto run = nuvtest::cloudctl(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(errContains.toUtf8()), run.err.constData());
        if (exitCode == 0)
            QVERIFY(run.out.contains("ana@taller.mx"));
        else
            QVERIFY(!QDir(QFileInfo(hosted).absolutePath() + QStringLiteral("/nowhere")).exists());
    }
};

NUV_TEST_MAIN(TestCloudCtl)
#include "tst_cloudctl.moc"
