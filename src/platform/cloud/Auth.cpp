/*
 * Implements e-mail and password accounts against an account store kept in the hosted directory,
 * and remembers the signed-in session in a file in the data directory. Each request first asks
 * serviceCallError for an injected or offline failure, then validates its input, then works on the
 * store. Password hashing and verification run on the thread pool through offGuiThread and
 * continue on the GUI thread. Results reach callers only through deliver, which goes through the
 * event loop and the test seam and drops completions whose context has gone. The cached user,
 * secret and loadedFrom_ are reloaded whenever the data directory changes.
 */
#include "platform/cloud/Auth.h"

#include "platform/app/Clock.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/OffGuiThread.h"
#include "platform/app/Paths.h"
#include "platform/cloud/AuthSession.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/EmailAddress.h"
#include "platform/cloud/backend/Outbox.h"
#include "platform/cloud/backend/PasswordHash.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace platform::cloud {
namespace {

// The cost in force: the configured one, or the built-in defaults before configuration.
PasswordHash::Cost hashCost()
{
    // The configuration is read on every call, so a changed cost applies from the next hash on.
    const CloudConfig config = CloudApp::config();
    return PasswordHash::Cost { config.passwordOpsLimit, config.passwordMemLimitKiB };
}

struct OpenAccounts
{
    QString dir;
    std::unique_ptr<AccountStore> store;
};

OpenAccounts &openAccounts()
{
    // Closed with the application object: the SQL driver registry does not outlive it.
    static OpenAccounts *open = [] {
        // Only the store is reset at shutdown; the holder made with new is never deleted, so later
        // calls still find a valid object.
        qAddPostRoutine([] { openAccounts().store.reset(); });
        return new OpenAccounts;
    }();
    return *open;
}

// The account store of the hosted directory in use now; reopened when that directory changes.
AccountStore &accounts()
{
    OpenAccounts &open = openAccounts();
    // hostedDir() also creates the folder, so the store is opened in a directory that exists.
    const QString dir = Paths::hostedDir();
    if (!open.store || open.dir != dir) {
        // The old store is closed before the new one opens, so two stores never hold the files at
        // once.
        open.store.reset();
        open.store = std::make_unique<AccountStore>(dir);
        open.dir = dir;
        // A store that failed to open is still kept and returned; it is reopened only when the
        // hosted directory changes.
        if (!open.store->isOpen())
            qCWarning(lcAuth) << "account store unavailable:" << open.store->errorString();
    }
    return *open.store;
}

qsizetype characterCount(const QString &text)
{
    // Counts code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane counts once: five emoji count as 5, not 10.
    return text.toUcs4().size();
}

CloudError make(int code, const char *message)
{
    return CloudError::make(code, QString::fromLatin1(message));
}

} // namespace

Auth::Auth(QObject *parent)
    : QObject(parent)
{ }

Auth::~Auth() = default;

Auth &Auth::auth()
{
    // Created on the first call and owned by the application object as its QObject parent.
    static Auth *instance = new Auth(QCoreApplication::instance());
    return *instance;
}

Seam &Auth::seam()
{
    static Seam s;
    return s;
}

void Auth::resetForTests()
{
    seam().reset();
    openAccounts().store.reset();
    openAccounts().dir.clear();
    // Clearing loadedFrom_ makes the next currentUser() read the session file again.
    auth().forgetCachedSession();
}

void Auth::forgetCachedSession()
{
    user_.reset();
    secret_.clear();
    loadedFrom_.clear();
}

std::optional<User> Auth::believedUser(const QString &dataDir, QString *secret)
{
    const std::optional<AuthSession::Stored> stored = AuthSession::load(dataDir);
    if (!stored)
        return std::nullopt;
    // The identifier is no secret (every service entry carries one), so the file is only a note of
    // which session to ask the account store about. The identifier must still have the backend's
    // form: it names the user's folders.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{28}$"));
    // The form is checked before the store is asked, so a malformed identifier never reaches a
    // lookup.
    if (!form.match(stored->uid).hasMatch()) {
        qCWarning(lcAuth) << "session file names no valid user identifier, signed out";
        return std::nullopt;
    }
    if (stored->secret.isEmpty()) {
        qCWarning(lcAuth) << "session file holds no session secret (an older sign-in), signed out";
        return std::nullopt;
    }
    // Every store error leads to signing out rather than trusting the file, so a store that cannot
    // answer at start-up leaves the device signed out.
    CloudError e;
    const std::optional<Account> account = accounts().byUid(stored->uid, &e);
    if (e) {
        qCWarning(lcAuth).noquote() << "session cannot be checked, signed out:" << e.message;
        return std::nullopt;
    }
    if (!account) {
        qCWarning(lcAuth) << "session file names no existing account, signed out";
        return std::nullopt;
    }
    // An existing account is not enough: the secret must still name one of its live sessions, so
    // sessions ended by a password change are also refused here.
    const bool live = accounts().isLiveSession(stored->uid, stored->secret, &e);
    if (e) {
        qCWarning(lcAuth).noquote() << "session cannot be checked, signed out:" << e.message;
        return std::nullopt;
    }
    if (!live) {
        qCWarning(lcAuth) << "session of" << stored->uid << "has ended or was never started, signed out";
        return std::nullopt;
    }
    *secret = stored->secret;
    return User(account->uid, account->email, account->verified);
}

std::optional<User> Auth::currentUser() const
{
    const QString dataDir = Paths::dataDir();
    // The cache is keyed by data directory, so switching it with Paths::setDataDir makes the next
    // call load that directory's session. Within one directory the file and the store are read
    // only once; later changes show only through checkSession() or reloadUser().
    if (loadedFrom_ != dataDir) {
        secret_.clear();
        user_ = believedUser(dataDir, &secret_);
        loadedFrom_ = dataDir;
    }
    return user_;
}

void Auth::deliver(const Context &context, std::function<void()> fn)
{
    // Delivery takes two hops: async puts it on the event loop, then the seam's complete decides
    // when fn runs. The context is checked only at that last step.
    MainQueue::async(this, [context, fn = std::move(fn)] {
        seam().complete([context, fn] {
            if (!context.gone())
                fn();
        });
    });
}

void Auth::failUser(const Context &context, const UserCompletion &completion, const CloudError &error)
{
    qCInfo(lcAuth) << "request refused:" << error.code << error.message;
    deliver(context, [completion, error] {
        if (completion)
            completion(std::nullopt, error);
    });
}

void Auth::failPlain(const Context &context, const ErrorCompletion &completion, const CloudError &error)
{
    qCInfo(lcAuth) << "request refused:" << error.code << error.message;
    deliver(context, [completion, error] {
        if (completion)
            completion(error);
    });
}

std::optional<CloudError> Auth::serviceCallError(bool needsNetwork)
{
    // An injected failure is taken first and wins even over airplane mode. Calls made with
    // needsNetwork false ignore airplane mode altogether.
    if (auto injected = seam().takeCall())
        return injected;
    if (needsNetwork && Connectivity::instance().airplaneMode())
        return make(CloudError::NetworkError, "network error: the device is offline");
    return std::nullopt;
}

void Auth::setSignedIn(const User &user, const QString &secret)
{
    // The comparison is made before user_ changes, so the signal fires only when the new user
    // differs from the cached one.
    const bool changed = currentUser() != user;
    // A different secret held before is ended in the store so it cannot be used again; an empty
    // secret, or the same one (reloadUser passes secret_), is left alone.
    if (!secret_.isEmpty() && secret_ != secret) {
        if (CloudError e = accounts().endSession(secret_))
            qCWarning(lcAuth).noquote() << "earlier session not ended:" << e.message;
    }
    const QString dataDir = Paths::dataDir();
    QString why;
    // A failed save is only logged: the in-memory sign-in still happens, so the user is signed in
    // for this run only.
    if (!AuthSession::save(dataDir, { user.uid(), secret }, &why))
        qCWarning(lcAuth) << "session not kept for the next start:" << why;
    user_ = user;
    secret_ = secret;
    loadedFrom_ = dataDir;
    qCInfo(lcAuth) << "signed in" << user.uid();
    if (changed)
        Q_EMIT currentUserChanged();
}

void Auth::createUser(
    const QString &email, const QString &password, UserCompletion completion, QObject *context)
{
    // The injected or offline check comes first, so even invalid input fails with that error. Each
    // check returns at once through failUser, which delivers later.
    if (auto e = serviceCallError(true))
        return failUser(context, completion, *e);
    if (!EmailAddress::isValid(email))
        return failUser(context, completion, make(CloudError::InvalidEmail, "invalid address"));
    // Six code points is the minimum: "abcde" (5) fails, while five letters plus one emoji (6)
    // passes.
    if (characterCount(password) < 6)
        return failUser(context, completion, make(CloudError::WeakPassword, "password under 6 characters"));
    CloudError lookup;
    // Finding an account means the address is in use. A lookup error with no account also stops
    // creation, and that error is passed on as it is.
    if (accounts().byEmail(email, &lookup))
        return failUser(context, completion, make(CloudError::EmailAlreadyInUse, "address already in use"));
    if (lookup)
        return failUser(context, completion, lookup);

    // The cost is read on the GUI thread and copied into the work lambda, which touches nothing
    // else.
    const PasswordHash::Cost cost = hashCost();
    // Hashing takes a noticeable moment by design: it runs on the thread pool, and the result is
    // dropped if the Auth object has gone meanwhile.
    offGuiThread(
        this, [password, cost] { return PasswordHash::make(password, cost); },
        [this, email, completion, ctx = Context(context)](QByteArray hash) {
            // The account is made even when the screen that asked has gone; only its completion is
            // dropped.
            if (hash.isEmpty())
                return failUser(ctx, completion, make(CloudError::WriteFailed, "password hashing failed"));
            Account account;
            if (CloudError e = accounts().create(email, hash, Clock::now(), &account))
                return failUser(ctx, completion, e);
            QString secret;
            // If the session cannot be started, the account stays created but nobody is signed in.
            if (CloudError e = accounts().startSession(account.uid, Clock::now(), &secret))
                return failUser(ctx, completion, e);
            const User user(account.uid, account.email, account.verified);
            setSignedIn(user, secret);
            deliver(ctx, [completion, user] {
                if (completion)
                    completion(user, CloudError::none());
            });
        });
}

void Auth::signIn(const QString &email, const QString &password, UserCompletion completion, QObject *context)
{
    if (auto e = serviceCallError(true))
        return failUser(context, completion, *e);
    if (!EmailAddress::isValid(email))
        return failUser(context, completion, make(CloudError::InvalidEmail, "invalid address"));
    CloudError lookup;
    const std::optional<Account> account = accounts().byEmail(email, &lookup);
    // A store error is reported before absence, so a failed lookup does not look like an unknown
    // address.
    if (lookup)
        return failUser(context, completion, lookup);
    if (!account)
        return failUser(context, completion, make(CloudError::UserNotFound, "no account for this address"));

    // Copied out so that only plain values go to the pool thread, never the Account or the store.
    const QByteArray hash = account->passwordHash;
    const QString uid = account->uid;
    offGuiThread(
        this, [hash, password] { return PasswordHash::verify(hash, password); },
        [this, uid, hash, completion, ctx = Context(context)](bool matches) {
            if (!matches)
                return failUser(ctx, completion, make(CloudError::WrongPassword, "wrong password"));
            // Read again: a verification applied while the hash was checked must show.
            CloudError e;
            const std::optional<Account> fresh = accounts().byUid(uid, &e);
            // When the account vanished without a store error, UserNotFound is reported instead of
            // an empty error.
            if (!fresh)
                return failUser(ctx, completion, e ? e : make(CloudError::UserNotFound, "account removed"));
            // The session starts only while the password is still the one just checked: a change
            // (a reset applied, cloudctl set-password) in the meantime ended every session, and
            // the old password must not open a new one.
            QString secret;
            if (CloudError started = accounts().startSession(fresh->uid, Clock::now(), &secret, hash))
                return failUser(ctx, completion, started);
            const User user(fresh->uid, fresh->email, fresh->verified);
            setSignedIn(user, secret);
            deliver(ctx, [completion, user] {
                if (completion)
                    completion(user, CloudError::none());
            });
        });
}

// Passes needsNetwork false, so only an injected failure can stop it, and it returns its error
// directly instead of through a completion.
CloudError Auth::signOut()
{
    if (auto e = serviceCallError(false))
        return *e;
    // Read before anything is cleared, so the signal fires only if someone was signed in.
    const bool wasSignedIn = currentUser().has_value();
    QString why;
    // The file is removed first; if that fails, nothing else changes and the device stays signed
    // in.
    if (!AuthSession::clear(Paths::dataDir(), &why)) {
        qCWarning(lcAuth) << "sign-out failed:" << why;
        return CloudError::make(CloudError::WriteFailed, QStringLiteral("could not end the session: ") + why);
    }
    // The device has forgotten the secret already; ending it in the store as well means a copy of
    // the file made before cannot sign anyone in again.
    if (!secret_.isEmpty()) {
        if (CloudError e = accounts().endSession(secret_))
            qCWarning(lcAuth).noquote() << "session not ended in the account store:" << e.message;
    }
    forgetSignedInUser(wasSignedIn);
    return {};
}

void Auth::forgetSignedInUser(bool wasSignedIn)
{
    user_.reset();
    secret_.clear();
    // loadedFrom_ is set rather than cleared, so the next currentUser() returns the empty cache
    // instead of reading the session file again.
    loadedFrom_ = Paths::dataDir();
    qCInfo(lcAuth) << "signed out";
    if (wasSignedIn)
        Q_EMIT currentUserChanged();
}

Auth::SessionCheck Auth::checkSession()
{
    const std::optional<User> user = currentUser();
    // A signed-out device returns before the seam is asked, which is why the call is counted only
    // when someone is signed in.
    if (!user)
        return SessionCheck::SignedOut;
    if (auto injected = serviceCallError(false)) {
        qCWarning(lcAuth).noquote() << "session cannot be checked:" << injected->message;
        return SessionCheck::Unconfirmed;
    }
    // Airplane mode is checked after the injected failure, so an injected failure yields
    // Unconfirmed even while offline.
    if (Connectivity::instance().airplaneMode())
        return SessionCheck::Offline;
    CloudError e;
    const bool live = accounts().isLiveSession(user->uid(), secret_, &e);
    if (e) {
        qCWarning(lcAuth).noquote() << "session cannot be checked:" << e.message;
        return SessionCheck::Unconfirmed;
    }
    if (live)
        return SessionCheck::Live;
    qCWarning(lcAuth) << "session of" << user->uid() << "has ended, signed out";
    // The secret names no session any more: forgetting it is all that is left to do.
    QString why;
    // A failed removal is only logged; the sign-out below happens anyway.
    if (!AuthSession::clear(Paths::dataDir(), &why))
        qCWarning(lcAuth) << "the ended session's file stays:" << why;
    forgetSignedInUser(true);
    return SessionCheck::Ended;
}

void Auth::reloadUser(UserCompletion completion, QObject *context)
{
    if (auto e = serviceCallError(true))
        return failUser(context, completion, *e);
    const std::optional<User> current = currentUser();
    if (!current)
        return failUser(context, completion, make(CloudError::UserNotFound, "nobody is signed in"));
    CloudError e;
    // The lookup uses the cached user's uid, so a changed address or verified flag in the store is
    // picked up.
    const std::optional<Account> account = accounts().byUid(current->uid(), &e);
    if (!account)
        return failUser(context, completion, e ? e : make(CloudError::UserNotFound, "account removed"));
    const User user(account->uid, account->email, account->verified);
    // Only a difference is written back. secret_ is passed unchanged, so setSignedIn ends no
    // session but still emits currentUserChanged.
    if (user != *current)
        setSignedIn(user, secret_);
    deliver(context, [completion, user] {
        if (completion)
            completion(user, CloudError::none());
    });
}

void Auth::sendEmailVerification(ErrorCompletion completion, QObject *context)
{
    if (auto e = serviceCallError(true))
        return failPlain(context, completion, *e);
    const std::optional<User> current = currentUser();
    if (!current)
        return failPlain(context, completion, make(CloudError::UserNotFound, "nobody is signed in"));
    CloudError e;
    const std::optional<Account> account = accounts().byUid(current->uid(), &e);
    if (!account)
        return failPlain(context, completion, e ? e : make(CloudError::UserNotFound, "account removed"));
    // The outbox is built on the same account store that the lookups use.
    Outbox outbox(accounts());
    if (CloudError posted = outbox.post(OutboxMail::Kind::Verify, account->email, Clock::now()))
        return failPlain(context, completion, posted);
    qCInfo(lcAuth) << "verification mail queued for" << account->uid;
    deliver(context, [completion] {
        if (completion)
            completion(CloudError::none());
    });
}

void Auth::sendPasswordReset(const QString &email, ErrorCompletion completion, QObject *context)
{
    if (auto e = serviceCallError(true))
        return failPlain(context, completion, *e);
    if (!EmailAddress::isValid(email))
        return failPlain(context, completion, make(CloudError::InvalidEmail, "invalid address"));
    CloudError e;
    const std::optional<Account> account = accounts().byEmail(email, &e);
    // Without a store error, a missing account reports UserNotFound, so the caller learns that the
    // address has no account.
    if (!account)
        return failPlain(
            context, completion, e ? e : make(CloudError::UserNotFound, "no account for this address"));
    Outbox outbox(accounts());
    if (CloudError posted = outbox.post(OutboxMail::Kind::Reset, account->email, Clock::now()))
        return failPlain(context, completion, posted);
    qCInfo(lcAuth) << "password-reset mail queued for" << account->uid;
    deliver(context, [completion] {
        if (completion)
            completion(CloudError::none());
    });
}

} // namespace platform::cloud
