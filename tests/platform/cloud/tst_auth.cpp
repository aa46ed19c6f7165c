/*
 * Tests Auth end to end against a real account store in the hosted directory. It covers creating
 * accounts, signing in and out, and verification and reset mail that waits in an outbox until
 * cloudctl applies it. It also checks the session file in the data directory, which a new Auth
 * believes only while the store still holds that session. Every case starts from a fresh data
 * directory with the network on, file-failure injection cleared and the shared Auth reset.
 * Completions are recorded into shared Outcome objects and awaited with QTRY, because the answers
 * come later through the event loop. Auth::seam, FileOps::failNext and airplane mode inject
 * failures or hold answers.
 */
#include "NuvTest.h"

#include "CloudCtlRunner.h"
#include "platform/app/Connectivity.h"
#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/AuthSession.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/Outbox.h"
#include "platform/cloud/backend/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>

#include <memory>

using namespace platform;
using namespace platform::cloud;

namespace {

// Filled in by the recording completions. The shared_ptr keeps it alive for a completion that
// fires after the test function has returned, and deliveries exposes a completion that runs twice.
struct Outcome
{
    bool done = false;
    int deliveries = 0;
    std::optional<User> user;
    CloudError error;
};
using OutcomePtr = std::shared_ptr<Outcome>;

// Captures the shared pointer by value, so the Outcome lives as long as the completion. Each call
// overwrites user and error, so only the last delivery is kept.
Auth::UserCompletion recordUser(const OutcomePtr &o)
{
    return [o](const std::optional<User> &user, const CloudError &error) {
        o->done = true;
        ++o->deliveries;
        o->user = user;
        o->error = error;
    };
}

// Same as recordUser, but for completions that carry only an error; user stays empty.
Auth::ErrorCompletion recordError(const OutcomePtr &o)
{
    return [o](const CloudError &error) {
        o->done = true;
        ++o->deliveries;
        o->error = error;
    };
}

// Parses the session file that Auth writes in the data directory. If the file is missing or cannot
// be opened, the result is an empty object, not a failure.
QJsonObject sessionFile()
{
    QFile f(AuthSession::filePath(Paths::dataDir()));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

QList<OutboxMail> outboxMails()
{
    // Reads the outbox through a separate AccountStore on the hosted directory, not through Auth.
    AccountStore accounts(Paths::hostedDir());
    return Outbox(accounts).list();
}

// How many sessions of the account the store keeps.
int sessionsOf(const QString &uid)
{
    AccountStore accounts(Paths::hostedDir());
    QSqlQuery q(accounts.database());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE uid = ?"));
    q.addBindValue(uid);
    // Returns -1 if the query fails, so a broken store cannot pass for zero sessions.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestAuth : public QObject
{
    Q_OBJECT

    const QString email = QStringLiteral("ana.soto@taller.mx");
    const QString password = QStringLiteral("secreto-1");

    // Starts createUser and returns at once. The optional context lets a case check that a
    // completion tied to a deleted object never runs.
    OutcomePtr create(const QString &address, const QString &pass, QObject *context = nullptr)
    {
        auto o = std::make_shared<Outcome>();
        Auth::auth().createUser(address, pass, recordUser(o), context);
        return o;
    }

    // Works on any Auth instance and defaults to the shared one, like create.
    OutcomePtr signIn(const QString &address, const QString &pass, Auth &auth = Auth::auth())
    {
        auto o = std::make_shared<Outcome>();
        auth.signIn(address, pass, recordUser(o));
        return o;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Minimal operation and memory limits keep hashing fast across the many create and sign-in
        // calls. The hash set in aChangeWhileThePasswordIsCheckedCounts uses the same { 1, 8 }.
        CloudConfig cheap;
        cheap.passwordOpsLimit = 1;
        cheap.passwordMemLimitKiB = 8;
        CloudApp::configure(cheap);
    }

    void init()
    {
        // Runs before every case and every data row, so no session, account, injected failure or
        // airplane mode carries over from one case to the next.
        nuvtest::freshDataDir(QString::fromLatin1(QTest::currentTestFunction()));
        Connectivity::instance().setAirplaneMode(false);
        FileOps::resetFailures();
        Auth::resetForTests();
    }

    void createUserSignsInWithHashedPasswordAndPrivateSession()
    {
        QSignalSpy changed(&Auth::auth(), &Auth::currentUserChanged);
        auto o = create(email, password);
        QVERIFY2(!o->done, "the completion must come later, not inside the call");
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::None));
        QVERIFY(o->user);
        // A uid is 28 letters and digits. The session-file rows rely on this form: 27 characters
        // is refused as no valid identifier.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{28}$")).match(o->user->uid()).hasMatch());
        QCOMPARE(o->user->email(), email);
        QVERIFY(!o->user->isEmailVerified());
        // Creating an account also signs in: the shared Auth holds the new user and reports the
        // change exactly once.
        QCOMPARE(Auth::auth().currentUser(), o->user);
        QCOMPARE(changed.count(), 1);

        const QString session = AuthSession::filePath(Paths::dataDir());
        // Owner, group and other bits only: the "user" ones say what the running user may do.
        QCOMPARE(QFileInfo(session).permissions() & QFileDevice::Permissions(0x7077),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile sessionFile(session);
        QVERIFY(sessionFile.open(QIODevice::ReadOnly));
        // The session file must not contain the password as UTF-8 bytes.
        QVERIFY(!sessionFile.readAll().contains(password.toUtf8()));

        // The accounts file holds a hash, never the password, and only its owner can read it.
        const QString accountsFile = Paths::hostedDir() + QStringLiteral("/auth.sqlite");
        QFile db(accountsFile);
        QVERIFY(db.open(QIODevice::ReadOnly));
        // The write-ahead log is read too, because a recent write may sit there rather than in the
        // main file. A missing log adds nothing.
        const QByteArray bytes = db.readAll() + [&] {
            QFile wal(accountsFile + QStringLiteral("-wal"));
            return wal.open(QIODevice::ReadOnly) ? wal.readAll() : QByteArray();
        }();
        QVERIFY(!bytes.contains(password.toUtf8()));
        QVERIFY(bytes.contains("$argon2id$"));
        // Neither group nor others may have read permission on the accounts file.
        QVERIFY(!(QFileInfo(accountsFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    void createUserRefusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");

        // The first row reuses the existing address with different letter case, so addresses are
        // compared case-insensitively.
        QTest::newRow("address in use, other letter case") << "ANA.SOTO@taller.mx"
                                                           << "otra-clave" << false << 17007;
        QTest::newRow("no at sign") << "ana.taller.mx"
                                    << "secreto-1" << false << 17008;
        QTest::newRow("no domain dot") << "ana@taller"
                                       << "secreto-1" << false << 17008;
        QTest::newRow("two at signs") << "ana@@taller.mx"
                                      << "secreto-1" << false << 17008;
        QTest::newRow("leading space") << " ana@taller.mx"
                                       << "secreto-1" << false << 17008;
        QTest::newRow("empty address") << ""
                                       << "secreto-1" << false << 17008;
        QTest::newRow("five characters") << "beto@taller.mx"
                                         << "12345" << false << 17026;
        // "ñandú" is five characters but seven UTF-8 bytes, and it is still refused. Length is
        // therefore counted in characters: at six or more bytes it would pass.
        QTest::newRow("five accented characters") << "beto@taller.mx"
                                                  << "ñandú" << false << 17026;
        QTest::newRow("empty password") << "beto@taller.mx"
                                        << "" << false << 17026;
        QTest::newRow("airplane mode") << "beto@taller.mx"
                                       << "secreto-1" << true << 17020;
    }

    void createUserRefusals()
    {
        QFETCH(QString, address);
        QFETCH(QString, pass);
        QFETCH(bool, offline);
        QFETCH(int, code);
        // One account is made first so the address-in-use row has something to clash with. It is
        // then signed out so that a refusal cannot leave a current user behind.
        auto first = create(email, password);
        QTRY_VERIFY(first->done);
        QVERIFY(Auth::auth().signOut().code == CloudError::None);

        Connectivity::instance().setAirplaneMode(offline);
        auto o = create(address, pass);
        // Refusals also answer later, never inside the call.
        QVERIFY(!o->done);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, code);
        QVERIFY(!o->user);
        QVERIFY(!Auth::auth().currentUser());
        // The store still holds exactly one account, so no refused row created another.
        QCOMPARE(AccountStore(Paths::hostedDir()).all().size(), 1);
    }

    void sixCharacterPasswordIsEnough()
    {
        // "ñandú!" is six characters (eight UTF-8 bytes) and is accepted, one character more than
        // the refused five-character rows.
        auto o = create(email, QStringLiteral("ñandú!"));
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::None));
    }

    void signInRefusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");

        QTest::newRow("no such user") << "nadie@taller.mx"
                                      << "secreto-1" << false << 17011;
        QTest::newRow("wrong password") << "ana.soto@taller.mx"
                                        << "secreto-2" << false << 17009;
        // An empty password gets the same code as a wrong one, not an address-style input error.
        QTest::newRow("empty password") << "ana.soto@taller.mx"
                                        << "" << false << 17009;
        QTest::newRow("invalid address") << "ana.soto"
                                         << "secreto-1" << false << 17008;
        // When both fields are empty, the address check decides the code.
        QTest::newRow("empty address") << ""
                                       << "" << false << 17008;
        QTest::newRow("airplane mode") << "ana.soto@taller.mx"
                                       << "secreto-1" << true << 17020;
    }

    void signInRefusals()
    {
        QFETCH(QString, address);
        QFETCH(QString, pass);
        QFETCH(bool, offline);
        QFETCH(int, code);
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        // Signed out before the attempt, so an empty currentUser afterwards shows that the refused
        // sign-in set nothing.
        QVERIFY(!Auth::auth().signOut());

        Connectivity::instance().setAirplaneMode(offline);
        auto o = signIn(address, pass);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, code);
        QVERIFY(!Auth::auth().currentUser());
    }

    void signInIgnoresLetterCaseOfAddress()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        QVERIFY(!Auth::auth().signOut());
        // The upper-cased address reaches the same account and uid.
        auto o = signIn(email.toUpper(), password);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::None));
        QCOMPARE(o->user->uid(), made->user->uid());
    }

    void verificationMailAppliedByAdministratorShowsAtNextSignIn()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);

        auto sent = std::make_shared<Outcome>();
        // Acts on the current user, who is still signed in from create.
        Auth::auth().sendEmailVerification(recordError(sent));
        QTRY_VERIFY(sent->done);
        QCOMPARE(sent->error.code, int(CloudError::None));
        const QList<OutboxMail> mails = outboxMails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.first().kind, OutboxMail::Kind::Verify);
        QCOMPARE(mails.first().address, email);
        // The token is 64 lowercase hex digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(mails.first().token).hasMatch());
        // The mail's timestamp comes from the test clock's start time in UTC, not from wall time.
        QCOMPARE(mails.first().created, nuvtest::startTime().toUTC());

        // cloudctl runs as a separate process on the same hosted directory, and applying the
        // verification consumes the mail.
        const auto run = nuvtest::cloudctl(
            { QStringLiteral("--hosted-dir"), Paths::hostedDir(), QStringLiteral("verify"), email });
        QCOMPARE(run.exitCode, 0);
        QVERIFY(outboxMails().isEmpty());
        // The device's copy changes only when it asks the service again.
        QVERIFY(!Auth::auth().currentUser()->isEmailVerified());

        // Only a fresh sign-in reads the verified flag from the store.
        QVERIFY(!Auth::auth().signOut());
        auto o = signIn(email, password);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::None));
        QVERIFY(o->user->isEmailVerified());
        QVERIFY(Auth::auth().currentUser()->isEmailVerified());
    }

    void reloadUserPicksUpVerification()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        // Marked verified directly in the store, without going through Auth.
        AccountStore(Paths::hostedDir()).setVerified(made->user->uid(), true);
        QSignalSpy changed(&Auth::auth(), &Auth::currentUserChanged);

        auto o = std::make_shared<Outcome>();
        Auth::auth().reloadUser(recordUser(o));
        QTRY_VERIFY(o->done);
        QVERIFY(o->user->isEmailVerified());
        QVERIFY(Auth::auth().currentUser()->isEmailVerified());
        // The new verified flag counts as a current-user change and is signalled exactly once.
        QCOMPARE(changed.count(), 1);
        // and it is what a restart finds
        QVERIFY(Auth().currentUser()->isEmailVerified());
    }

    void verificationMailNeedsSignedInUserAndNetwork()
    {
        auto o = std::make_shared<Outcome>();
        // Nobody is signed in yet in this fresh case.
        Auth::auth().sendEmailVerification(recordError(o));
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::UserNotFound));

        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        Connectivity::instance().setAirplaneMode(true);
        auto offline = std::make_shared<Outcome>();
        Auth::auth().sendEmailVerification(recordError(offline));
        QTRY_VERIFY(offline->done);
        QCOMPARE(offline->error.code, int(CloudError::NetworkError));
        // Neither refusal left mail in the outbox.
        QVERIFY(outboxMails().isEmpty());
    }

    void passwordResetAppliedByAdministrator()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        QVERIFY(!Auth::auth().signOut());

        auto sent = std::make_shared<Outcome>();
        Auth::auth().sendPasswordReset(email, recordError(sent));
        // A reset request works while signed out and still answers later.
        QVERIFY(!sent->done);
        QTRY_VERIFY(sent->done);
        QCOMPARE(sent->error.code, int(CloudError::None));
        QCOMPARE(outboxMails().size(), 1);
        QCOMPARE(outboxMails().first().kind, OutboxMail::Kind::Reset);

        // set-password reads the new password from standard input as one line.
        const auto run = nuvtest::cloudctl(
            { QStringLiteral("--hosted-dir"), Paths::hostedDir(), QStringLiteral("set-password"), email },
            "nueva-clave\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(outboxMails().isEmpty());

        auto old = signIn(email, password);
        QTRY_VERIFY(old->done);
        // The old password now gets the same code as the wrong-password row of signInRefusals.
        QCOMPARE(old->error.code, 17009);
        auto fresh = signIn(email, QStringLiteral("nueva-clave"));
        QTRY_VERIFY(fresh->done);
        QCOMPARE(fresh->error.code, int(CloudError::None));
        // The new password opens the same account.
        QCOMPARE(fresh->user->uid(), made->user->uid());
    }

    // The account changes while a sign-in checks the password it read: what was applied in the
    // meantime counts. A new password ended every session, and the old one opens no new session.
    void aChangeWhileThePasswordIsCheckedCounts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("code");
        QTest::newRow("new password set") << "password" << int(CloudError::WrongPassword);
        QTest::newRow("address verified") << "verified" << int(CloudError::None);
    }

    void aChangeWhileThePasswordIsCheckedCounts()
    {
        QFETCH(QString, change);
        QFETCH(int, code);
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        const QString uid = made->user->uid();
        QVERIFY(!Auth::auth().signOut());

        auto o = signIn(email, password);
        // The account has been read and its hash handed to the check; the answer comes through the
        // event loop, so this change lands while the password is being checked.
        AccountStore accounts(Paths::hostedDir());
        // The new hash uses the same cheap limits as the suite's configuration.
        if (change == QLatin1String("password"))
            QVERIFY(
                !accounts.setPasswordHash(uid, PasswordHash::make(QStringLiteral("nueva-clave"), { 1, 8 })));
        else
            QVERIFY(!accounts.setVerified(uid, true));
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, code);
        const bool signedIn = code == int(CloudError::None);
        // A refused sign-in leaves nothing behind: no current user, no session file and no session
        // row. An accepted one leaves exactly one session.
        QCOMPARE(Auth::auth().currentUser().has_value(), signedIn);
        QCOMPARE(QFileInfo::exists(AuthSession::filePath(Paths::dataDir())), signedIn);
        QCOMPARE(sessionsOf(uid), signedIn ? 1 : 0);
        // The verification applied during the check shows in the returned user.
        if (signedIn)
            QVERIFY(o->user->isEmailVerified());
    }

    // A running application asks the account store before a write: a session ended there (a new
    // password set with cloudctl, the reset mail applied, a sign-out of that session) signs the
    // device out at once; in airplane mode, or when the store cannot answer, nothing changes.
    void checkSessionFollowsTheAccountStore_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("found");
        QTest::addColumn<bool>("signedIn");
        using S = Auth::SessionCheck;
        // found is the expected SessionCheck. signedIn says whether the device still has a user
        // and a session file after the check.
        QTest::newRow("live") << "" << false << int(S::Live) << true;
        QTest::newRow("new password set with cloudctl") << "cloudctl" << false << int(S::Ended) << false;
        QTest::newRow("session ended in the store") << "store" << false << int(S::Ended) << false;
        // The session has ended in the store, but in airplane mode the check reports Offline and
        // the user stays.
        QTest::newRow("ended, in airplane mode") << "cloudctl" << true << int(S::Offline) << true;
        QTest::newRow("store cannot answer") << "unanswered" << false << int(S::Unconfirmed) << true;
        // Signing out first leaves nobody to check.
        QTest::newRow("nobody signed in") << "sign-out" << false << int(S::SignedOut) << false;
    }

    void checkSessionFollowsTheAccountStore()
    {
        QFETCH(QString, ending);
        QFETCH(bool, offline);
        QFETCH(int, found);
        QFETCH(bool, signedIn);
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        // The secret Auth stored at create; the "store" row ends exactly that session.
        const QString secret = sessionFile().value(QStringLiteral("secret")).toString();
        if (ending == QLatin1String("cloudctl")) {
            const auto run = nuvtest::cloudctl(
                { QStringLiteral("--hosted-dir"), Paths::hostedDir(), QStringLiteral("set-password"), email },
                "nueva-clave\n");
            QVERIFY2(run.exitCode == 0, run.err.constData());
        } else if (ending == QLatin1String("store")) {
            QVERIFY(!AccountStore(Paths::hostedDir()).endSession(secret));
        } else if (ending == QLatin1String("unanswered")) {
            // Makes the next seam call fail as Unavailable, so the check gets no answer from the
            // store.
            Auth::seam().failNext(CloudError::make(CloudError::Unavailable, QStringLiteral("injected")));
        } else if (ending == QLatin1String("sign-out")) {
            QVERIFY(!Auth::auth().signOut());
        }
        Connectivity::instance().setAirplaneMode(offline);
        QSignalSpy changed(&Auth::auth(), &Auth::currentUserChanged);

        // checkSession answers synchronously, so the result is compared without waiting.
        QCOMPARE(int(Auth::auth().checkSession()), found);
        QCOMPARE(Auth::auth().currentUser().has_value(), signedIn);
        QCOMPARE(QFileInfo::exists(AuthSession::filePath(Paths::dataDir())), signedIn);
        // Only an ending the store confirms is signalled. The sign-out row signalled before the
        // spy existed.
        QCOMPARE(changed.count(), found == int(Auth::SessionCheck::Ended) ? 1 : 0);
        // The next start believes the file only while the store still has the session.
        const bool liveInStore = ending.isEmpty() || ending == QLatin1String("unanswered");
        QCOMPARE(Auth().currentUser().has_value(), liveInStore);
    }

    void passwordResetRefusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");
        QTest::newRow("empty address") << "" << false << 17008;
        // A space in the local part makes the address invalid.
        QTest::newRow("invalid address") << "ana soto@taller.mx" << false << 17008;
        QTest::newRow("no such user") << "nadie@taller.mx" << false << 17011;
        QTest::newRow("airplane mode") << "ana.soto@taller.mx" << true << 17020;
    }

    void passwordResetRefusals()
    {
        QFETCH(QString, address);
        QFETCH(bool, offline);
        QFETCH(int, code);
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        Connectivity::instance().setAirplaneMode(offline);
        auto o = std::make_shared<Outcome>();
        Auth::auth().sendPasswordReset(address, recordError(o));
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, code);
        // No refused request queues a reset mail.
        QVERIFY(outboxMails().isEmpty());
    }

    void sessionKeptAcrossRestartAndGoneAfterSignOut()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        {
            // A second Auth reads the session file the way a restart would and finds the same
            // user.
            Auth restarted;
            QCOMPARE(restarted.currentUser(), made->user);
        }
        QSignalSpy changed(&Auth::auth(), &Auth::currentUserChanged);
        QCOMPARE(Auth::auth().signOut().code, int(CloudError::None));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!Auth::auth().currentUser());
        QVERIFY(!QFileInfo::exists(AuthSession::filePath(Paths::dataDir())));
        // After sign-out the file is gone, so a new Auth starts signed out.
        Auth restarted;
        QVERIFY(!restarted.currentUser());
    }

    void airplaneModeKeepsCurrentUserAndSignOutLocal()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        Connectivity::instance().setAirplaneMode(true);

        // Signing in offline fails with a network error but keeps the user who is already signed
        // in.
        auto o = signIn(email, password);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::NetworkError));
        QCOMPARE(Auth::auth().currentUser(), made->user);

        // Sign-out needs no network.
        QCOMPARE(Auth::auth().signOut().code, int(CloudError::None));
        QVERIFY(!Auth::auth().currentUser());
    }

    void failedSignOutKeepsTheUser()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        // Removing the session file fails once, so sign-out reports an error. The user stays both
        // in memory and for a fresh Auth that reads the file. The next sign-out has no failure
        // queued and succeeds.
        FileOps::failNext(FileOps::Op::Remove);
        QVERIFY(Auth::auth().signOut().isError());
        QCOMPARE(Auth::auth().currentUser(), made->user);
        QCOMPARE(Auth().currentUser(), made->user);
        QCOMPARE(Auth::auth().signOut().code, int(CloudError::None));
        QVERIFY(!Auth::auth().currentUser());
    }

    void damagedSessionFileCountsAsSignedOut()
    {
        QFile f(AuthSession::filePath(Paths::dataDir()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Unparseable JSON with a numeric uid. The reset makes the shared Auth read it and treat
        // it as signed out, and a later create overwrites it.
        f.write("{\"uid\": 12, garbage");
        f.close();
        Auth::resetForTests();
        QVERIFY(!Auth::auth().currentUser());

        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        QCOMPARE(Auth().currentUser(), made->user);
    }

    // The session file is only a note of which session to ask about: a technician's identifier is
    // no secret (every service entry holds one), and the file could have been written by anyone
    // who can write in the data directory, or kept from before a sign-out.
    void sessionFileIsBelievedOnlyForALiveSessionOfItsAccount_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("warning");
        // ANA and BETO stand for the accounts' identifiers, ANA for Ana's live session secret; NONE
        // leaves the secret out, as files written before sessions had secrets did.
        QTest::newRow("the account's own session") << "ANA"
                                                   << "ANA"
                                                   << ""
                                                   << "";
        QTest::newRow("another technician's identifier") << "BETO"
                                                         << "ANA"
                                                         << ""
                                                         << "has ended or was never started";
        QTest::newRow("identifier alone, as older files hold it") << "ANA"
                                                                  << "NONE"
                                                                  << ""
                                                                  << "holds no session secret";
        QTest::newRow("another technician's identifier alone") << "BETO"
                                                               << "NONE"
                                                               << ""
                                                               << "holds no session secret";
        // 64 characters, the length of a real secret, but it names no session.
        QTest::newRow("made-up secret") << "ANA" << QString(64, QLatin1Char('a')) << ""
                                        << "has ended or was never started";
        // The right form for a uid (28 letters and digits), but no account has it.
        QTest::newRow("right form, no account") << "u7Kq2mZ9xTqL0pWc4nRb8sHd1eYa"
                                                << "ANA"
                                                << ""
                                                << "names no existing account";
        QTest::newRow("climbs out of a folder") << "../../etc"
                                                << "ANA"
                                                << ""
                                                << "names no valid user identifier";
        // 27 characters, one short of a uid.
        QTest::newRow("one character short") << "u7Kq2mZ9xTqL0pWc4nRb8sHd1eY"
                                             << "ANA"
                                             << ""
                                             << "names no valid user identifier";
        QTest::newRow("SQL-ish") << "' OR 1=1 --"
                                 << "ANA"
                                 << ""
                                 << "names no valid user identifier";
        QTest::newRow("a copy kept from before a sign-out") << "ANA"
                                                            << "ANA"
                                                            << "sign-out"
                                                            << "has ended or was never started";
        QTest::newRow("a copy kept from before a password reset") << "ANA"
                                                                  << "ANA"
                                                                  << "password reset"
                                                                  << "has ended or was never started";
        // The accounts file is replaced with junk, so the session cannot be checked.
        QTest::newRow("account store unreadable") << "ANA"
                                                  << "ANA"
                                                  << "unreadable store"
                                                  << "session cannot be checked";
    }

    void sessionFileIsBelievedOnlyForALiveSessionOfItsAccount()
    {
        QFETCH(QString, uid);
        QFETCH(QString, secret);
        QFETCH(QString, ending);
        QFETCH(QString, warning);
        // Two accounts exist. The first is signed out, so the live session and the session file
        // belong to the second one, at email.
        auto beto = create(QStringLiteral("beto@taller.mx"), password);
        QTRY_VERIFY(beto->done);
        QVERIFY(!Auth::auth().signOut());
        auto ana = create(email, password);
        QTRY_VERIFY(ana->done);
        QVERIFY(ana->user);
        const QString anaSecret = sessionFile().value(QStringLiteral("secret")).toString();
        QVERIFY(!anaSecret.isEmpty());

        if (ending == QLatin1String("sign-out")) {
            QVERIFY(!Auth::auth().signOut());
        } else if (ending == QLatin1String("password reset")) {
            const auto run = nuvtest::cloudctl(
                { QStringLiteral("--hosted-dir"), Paths::hostedDir(), QStringLiteral("set-password"), email },
                "nueva-clave\n");
            QVERIFY2(run.exitCode == 0, run.err.constData());
        } else if (ending == QLatin1String("unreadable store")) {
            Auth::resetForTests();
            const QString accountsFile = Paths::hostedDir() + QStringLiteral("/auth.sqlite");
            // The main database file, its write-ahead log and its shared-memory file are all
            // removed, then 4096 bytes of 'x' take the database's place.
            for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
                QFile::remove(accountsFile + suffix);
            QVERIFY(FileOps::writeFile(accountsFile, QByteArray(4096, 'x')));
        }

        // Swaps the row's placeholders for the real uids.
        uid.replace(QStringLiteral("ANA"), ana->user->uid())
            .replace(QStringLiteral("BETO"), beto->user->uid());
        QJsonObject written { { QStringLiteral("uid"), uid },
            // Whatever address the file names, the account's is the one shown.
            { QStringLiteral("email"), QStringLiteral("otra@taller.mx") },
            { QStringLiteral("emailVerified"), true } };
        if (secret != QLatin1String("NONE"))
            written.insert(QStringLiteral("secret"), secret == QLatin1String("ANA") ? anaSecret : secret);
        // The written file replaces the real one, and the reset makes the next currentUser read
        // it.
        QVERIFY(FileOps::writeFile(AuthSession::filePath(Paths::dataDir()), QJsonDocument(written).toJson()));
        Auth::resetForTests();

        if (!warning.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning) + ".*signed out"));
        const std::optional<User> user = Auth::auth().currentUser();
        QCOMPARE(user.has_value(), warning.isEmpty());
        if (user)
            QCOMPARE(*user, User(ana->user->uid(), email, false));
    }

    // The device keeps the secret, owner-only; the account store keeps only what cannot be used to
    // sign in, and no log line holds the secret.
    void sessionSecretStaysOnTheDevice()
    {
        auto made = create(email, password);
        QTRY_VERIFY(made->done);
        QVERIFY(!Auth::auth().signOut());

        QStringList lines;
        // A static pointer, because a capturing lambda cannot convert to the function pointer that
        // QtMessageHandler needs.
        static QStringList *sink = nullptr;
        sink = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { sink->append(message); });
        // Captures all log output from sign-in, from a restart that reads the session file, and
        // from sign-out.
        auto o = signIn(email, password);
        QTRY_VERIFY(o->done);
        QCOMPARE(o->error.code, int(CloudError::None));
        const QString secret = sessionFile().value(QStringLiteral("secret")).toString();
        Auth::resetForTests();
        QCOMPARE(Auth::auth().currentUser(), o->user);
        QVERIFY(!Auth::auth().signOut());
        qInstallMessageHandler(previous);

        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(secret).hasMatch());
        // Some lines must have been logged, or the check below would pass trivially.
        QVERIFY(!lines.isEmpty());
        for (const QString &line : std::as_const(lines))
            QVERIFY2(!line.contains(secret), qPrintable(line));
        QCOMPARE(QFileInfo(AuthSession::filePath(Paths::dataDir())).exists(), false);

        auto again = signIn(email, password);
        QTRY_VERIFY(again->done);
        const QString session = AuthSession::filePath(Paths::dataDir());
        QCOMPARE(QFileInfo(session).permissions() & QFileDevice::Permissions(0x7077),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString kept = sessionFile().value(QStringLiteral("secret")).toString();
        // The store recognises the secret kept on the device as a live session of the account.
        QVERIFY(AccountStore(Paths::hostedDir()).isLiveSession(again->user->uid(), kept));
        const QString accountsFile = Paths::hostedDir() + QStringLiteral("/auth.sqlite");
        QByteArray bytes;
        for (const QString &suffix : { QString(), QStringLiteral("-wal") }) {
            QFile f(accountsFile + suffix);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        QVERIFY(!bytes.contains(kept.toLatin1()));
        // The secret is checked both as hex text and as its decoded bytes across the accounts file
        // and its log.
        QVERIFY(!bytes.contains(QByteArray::fromHex(kept.toLatin1())));
    }

    void seamFailsHoldsAndCounts()
    {
        // An injected network error makes create fail and leaves the store with no account.
        Auth::seam().failNext(CloudError::make(CloudError::NetworkError, QStringLiteral("injected")));
        auto failed = create(email, password);
        QTRY_VERIFY(failed->done);
        QCOMPARE(failed->error.code, int(CloudError::NetworkError));
        QVERIFY(AccountStore(Paths::hostedDir()).all().isEmpty());

        // Holding lets the work run but parks the answer until release.
        Auth::seam().setHolding(true);
        auto held = create(email, password);
        // The account is made; only the answer waits.
        QTRY_COMPARE(Auth::seam().heldCount(), 1);
        QVERIFY(Auth::auth().currentUser());
        QVERIFY(!held->done);
        Auth::seam().release();
        // release delivers the held answer synchronously, and exactly once.
        QVERIFY(held->done);
        QCOMPARE(held->deliveries, 1);
        // The failed create also counts as a seam call.
        QCOMPARE(Auth::seam().calls(), 2);
    }

    void completionDroppedWithItsContext()
    {
        auto *screen = new QObject;
        auto o = create(email, password, screen);
        // The context is deleted before the answer arrives. The account is still made and the user
        // signed in, but the completion never runs.
        delete screen;
        QTRY_VERIFY(Auth::auth().currentUser());
        QCoreApplication::processEvents();
        QVERIFY(!o->done);
    }
};

NUV_TEST_MAIN(TestAuth)
#include "tst_auth.moc"
