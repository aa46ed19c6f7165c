/*
 * Carries out the account commands of the command-line tool against the account store in the
 * hosted directory. run() checks the arguments, opens the store once and hands it to one command
 * function. Each function prints tab-separated lines or a message through Console and returns the
 * exit status: 0 on success, 1 from fail() and 2 from usage(). verify and set-password change the
 * account first and then apply the address's waiting mails of the matching kind, reporting how
 * many were applied.
 */
#include "AccountCommands.h"

#include "PasswordInput.h"

#include "platform/cloud/CloudConfig.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/Outbox.h"
#include "platform/cloud/backend/PasswordHash.h"

#include <QDateTime>

using namespace platform::cloud;

namespace {

// Timestamps are shown in UTC as ISO 8601, so listings read the same whatever the machine's time
// zone.
QString when(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

// The built-in cost, or the application's environment overrides of it.
PasswordHash::Cost hashCost()
{
    // Starts from the CloudConfig defaults. A variable that is unset, not a whole number, or below
    // its floor (1 for the operations count, 8 for the memory) leaves the default in place.
    const CloudConfig defaults;
    PasswordHash::Cost cost { defaults.passwordOpsLimit, defaults.passwordMemLimitKiB };
    bool ok = false;
    const int ops = qEnvironmentVariable("NUVAPP_PASSWORD_OPSLIMIT").trimmed().toInt(&ok);
    if (ok && ops >= 1)
        cost.opsLimit = ops;
    const int mem = qEnvironmentVariable("NUVAPP_PASSWORD_MEMLIMIT_KIB").trimmed().toInt(&ok);
    if (ok && mem >= 8)
        cost.memLimitKiB = mem;
    return cost;
}

int users(AccountStore &accounts, Console &io)
{
    CloudError e;
    const QList<Account> all = accounts.all(&e);
    if (e)
        return io.fail(e.message);
    for (const Account &a : all)
        io.out(QStringList { a.uid, a.email,
            a.verified ? QStringLiteral("verified") : QStringLiteral("unverified"), when(a.created) }
                   .join(QLatin1Char('\t')));
    return 0;
}

int outbox(AccountStore &accounts, Console &io)
{
    CloudError e;
    const QList<OutboxMail> mails = Outbox(accounts).list(&e);
    if (e)
        return io.fail(e.message);
    // The one-time tokens stay in the store: nothing here needs them, and a terminal is a log.
    for (const OutboxMail &m : mails)
        io.out(QStringList { QString::number(m.id), OutboxMail::kindName(m.kind), m.address, when(m.created) }
                   .join(QLatin1Char('\t')));
    return 0;
}

// Reports both a store error and an unknown address itself, so callers only return 1 when the
// result is empty.
std::optional<Account> account(AccountStore &accounts, const QString &email, Console &io)
{
    CloudError e;
    std::optional<Account> a = accounts.byEmail(email, &e);
    if (e)
        io.fail(e.message);
    else if (!a)
        io.fail(QStringLiteral("no account for %1").arg(email));
    return a;
}

int verify(AccountStore &accounts, const QString &email, Console &io)
{
    const std::optional<Account> a = account(accounts, email, io);
    if (!a)
        return 1;
    // The account is marked verified before the mails are taken: if taking them fails, the address
    // stays verified and the command still exits 1.
    if (CloudError e = accounts.setVerified(a->uid, true))
        return io.fail(e.message);
    CloudError e;
    const int applied = Outbox(accounts).take(OutboxMail::Kind::Verify, a->email, &e);
    if (e)
        return io.fail(e.message);
    io.out(QStringLiteral("verified %1 (%2 verification mail(s) applied)").arg(a->email).arg(applied));
    return 0;
}

int setPassword(AccountStore &accounts, const QString &email, Console &io)
{
    const std::optional<Account> a = account(accounts, email, io);
    if (!a)
        return 1;
    const std::optional<QString> password
        = PasswordInput::read(QStringLiteral("New password for %1: ").arg(a->email));
    if (!password)
        return io.fail(QStringLiteral("no password given on standard input"));
    // Counted in code points, not UTF-16 units: six characters outside the Basic Multilingual
    // Plane pass, and five do not.
    if (password->toUcs4().size() < 6)
        return io.fail(QStringLiteral("the password must have at least 6 characters"));
    QString why;
    const QByteArray hash = PasswordHash::make(*password, hashCost(), &why);
    // An empty hash is how PasswordHash::make reports failure, with the reason left in why.
    if (hash.isEmpty())
        return io.fail(why);
    if (CloudError e = accounts.setPasswordHash(a->uid, hash))
        return io.fail(e.message);
    CloudError e;
    const int applied = Outbox(accounts).take(OutboxMail::Kind::Reset, a->email, &e);
    if (e)
        return io.fail(e.message);
    io.out(QStringLiteral("password set for %1 (%2 reset mail(s) applied)").arg(a->email).arg(applied));
    return 0;
}

} // namespace

bool AccountCommands::handles(const QString &command)
{
    return QStringList { QStringLiteral("users"), QStringLiteral("verify"), QStringLiteral("set-password"),
        QStringLiteral("outbox") }
        .contains(command);
}

int AccountCommands::run(const QString &hostedDir, const QStringList &args, Console &io)
{
    const QString command = args.value(0);
    // Every user of the machine can read a process's arguments: a password never comes that way.
    if (command == QLatin1String("set-password") && args.size() > 2)
        return io.usage(QStringLiteral("set-password reads the password from the terminal or standard input, "
                                       "never from an argument"));
    const int expected = command == QLatin1String("users") || command == QLatin1String("outbox") ? 1 : 2;
    if (args.size() != expected)
        return io.usage(QStringLiteral("wrong number of arguments for %1").arg(command));

    AccountStore accounts(hostedDir);
    if (!accounts.isOpen())
        return io.fail(
            QStringLiteral("cannot open the accounts in %1: %2").arg(hostedDir, accounts.errorString()));
    // Callers pass only commands that handles() accepts, so once these three are ruled out the
    // command is set-password.
    if (command == QLatin1String("users"))
        return users(accounts, io);
    if (command == QLatin1String("outbox"))
        return outbox(accounts, io);
    if (command == QLatin1String("verify"))
        return verify(accounts, args.at(1), io);
    return setPassword(accounts, args.at(1), io);
}
