#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Seam.h"
#include "platform/cloud/User.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace platform::cloud {

class AccountStore;

// The authentication client: e-mail and password accounts of the hosted services.
//
//   Auth::auth().signIn(email, password, [this](const std::optional<User> &user, const CloudError &e) {
//       if (e.code == CloudError::WrongPassword) ...
//   }, this);
//
// Every completion runs later on the GUI thread, never inside the call, and is dropped when its
// context object is gone. Passwords are hashed at the cost CloudApp::config() gives
// (passwordOpsLimit, passwordMemLimitKiB; tests lower it). In airplane mode the calls that need the service
// (create, sign in, reload, the two mails) fail with NetworkError (17020); the current user and signing out
// are local.
class Auth : public QObject
{
    Q_OBJECT
public:
    using UserCompletion = std::function<void(const std::optional<User> &user, const CloudError &error)>;
    using ErrorCompletion = std::function<void(const CloudError &error)>;

    explicit Auth(QObject *parent = nullptr);
    ~Auth() override;

    // The instance the application uses.
    static Auth &auth();

    // The signed-in user, kept across restarts; empty when signed out. The session kept in the
    // data directory is believed at the first call (at start-up) only when its secret is a live
    // session of its account in the account store, which the embedded backend keeps in local files:
    // that holds in airplane mode too. The user's address and verified flag are the account's.
    std::optional<User> currentUser() const;

    // What checkSession() found.
    enum class SessionCheck {
        Live, // the account store still has the session
        SignedOut, // nobody is signed in on this device
        Ended, // the session has ended: the device has just been signed out
        Offline, // airplane mode: the service cannot be asked; nothing changed
        Unconfirmed, // the account store could not answer; nothing changed
    };
    // Asks the account store whether the session this device keeps is still live, as currentUser()
    // only does when it is first asked. An administrator's password change or an applied reset
    // mail ends every session of the account while the application runs; a write the technician
    // starts asks here first. An ended session signs the device out (the session file goes,
    // currentUserChanged is emitted), even when its file cannot be removed: the next start does
    // not believe it either.
    SessionCheck checkSession();

    // Creates the account and signs it in. InvalidEmail, WeakPassword (under 6 characters),
    // EmailAlreadyInUse.
    void createUser(
        const QString &email, const QString &password, UserCompletion completion, QObject *context = nullptr);
    // InvalidEmail, UserNotFound, WrongPassword. Refreshes the verified flag.
    void signIn(
        const QString &email, const QString &password, UserCompletion completion, QObject *context = nullptr);
    // Local: forgets the session and ends it in the account store. Fails (and stays signed in) only
    // when the session file cannot be removed.
    CloudError signOut();
    // Fetches the current user's verified flag and address from the service.
    void reloadUser(UserCompletion completion, QObject *context = nullptr);
    // A verification mail to the current user's address; UserNotFound when nobody is signed in.
    void sendEmailVerification(ErrorCompletion completion, QObject *context = nullptr);
    // InvalidEmail, UserNotFound.
    void sendPasswordReset(const QString &email, ErrorCompletion completion, QObject *context = nullptr);

    // Test seam: fail the next call, hold completions, count calls (every call but currentUser).
    // checkSession() counts only when someone is signed in; a failure given to it leaves the
    // session unconfirmed.
    static Seam &seam();
    // Clears the seam, closes the backend files and makes the shared instance read its session again.
    static void resetForTests();

Q_SIGNALS:
    // Sign-in, account creation, sign-out, or a reload that changed the user.
    void currentUserChanged();

private:
    // The object a completion belongs to; a completion whose object has gone is dropped.
    struct Context
    {
        QPointer<QObject> object;
        bool given = false;
        Context(QObject *o = nullptr)
            : object(o)
            , given(o != nullptr)
        { }
        bool gone() const { return given && !object; }
    };

    void deliver(const Context &context, std::function<void()> fn);
    void failUser(const Context &context, const UserCompletion &completion, const CloudError &error);
    void failPlain(const Context &context, const ErrorCompletion &completion, const CloudError &error);
    // The injected or airplane-mode error this call must fail with, if any; counts the call.
    std::optional<CloudError> serviceCallError(bool needsNetwork);
    // Keeps the session for the next start; a different session held before is ended.
    void setSignedIn(const User &user, const QString &secret);
    void forgetCachedSession();
    // The device is signed out from now on; currentUserChanged when someone was signed in.
    void forgetSignedInUser(bool wasSignedIn);
    // The user of the session kept in the data directory, when the account store confirms it.
    static std::optional<User> believedUser(const QString &dataDir, QString *secret);

    mutable std::optional<User> user_;
    mutable QString secret_; // the session's secret; never logged
    mutable QString loadedFrom_;
};

} // namespace platform::cloud
