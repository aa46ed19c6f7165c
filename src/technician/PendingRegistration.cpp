/*
 * Keeps the registrations still owed in the user defaults and drives each one to a written user
 * record. expect, refused and write edit that stored list, and bindSignedIn gives an entry known
 * only by address the uid of the account signed in with it. While connected, write and
 * connectionChanged start run for each entry that has a uid. run either takes a prefix the record
 * already holds or goes on to claimAndRecord, which claims a prefix and then merges the record in
 * one transaction. finish or fail ends the run; running_ holds the uids under way so that no uid
 * gets a second run at once.
 */
#include "technician/PendingRegistration.h"

#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/store/UserDefaults.h"
#include "technician/FolioPrefix.h"
#include "technician/PrefixClaim.h"
#include "technician/TechnicianIdentity.h"
#include "technician/UserRecord.h"

#include <algorithm>
#include <optional>

using platform::UserDefaults;
using platform::cloud::Auth;
using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;
using platform::cloud::User;

// A QPointer, so once the database client that parents the instance is destroyed it reads null,
// and instance() makes a new one.
QPointer<PendingRegistration> PendingRegistration::instance_;

namespace {

const QString emailKey = QStringLiteral("Correo");
const QString nombreKey = QStringLiteral("Nombre");
const QString apellidoKey = QStringLiteral("Apellido");
const QString uidKey = QStringLiteral("ID");

// An entry of another form (a damaged or edited file) matches nothing and is left as it is.
QVariantList storedEntries()
{
    // A missing key or a value that is not an array both read as an empty list, which every caller
    // treats as nothing owed.
    return UserDefaults::standard().array(PendingRegistration::Key).value_or(QVariantList());
}

void store(const QVariantList &entries)
{
    UserDefaults &defaults = UserDefaults::standard();
    // An empty list removes the key instead of storing [], so nothing about the technician is left
    // on the device once nothing is owed.
    if (entries.isEmpty())
        defaults.removeObject(PendingRegistration::Key);
    else
        defaults.setValue(PendingRegistration::Key, entries);
    // Now rather than at the next turn of the event loop: the process may end before that.
    if (!defaults.synchronize())
        qCWarning(lcShell) << "pending registration not saved yet; the next change saves it";
}

QString uidOf(const QVariant &entry)
{
    // An entry that is not a map, or has no "ID", gives an empty uid: it still waits for the
    // account made with its address.
    return entry.toMap().value(uidKey).toString();
}

bool isFor(const QVariant &entry, const QString &email)
{
    const QString stored = entry.toMap().value(emailKey).toString();
    return !stored.isEmpty() && stored.compare(email, Qt::CaseInsensitive) == 0;
}

// The prefix a record holds as text; empty when it has none.
QString prefixIn(const QVariant &record)
{
    const QVariant prefix = record.toMap().value(UserRecord::prefixKey);
    // Only a string counts as a prefix. A number or map stored under the prefix key reads as
    // empty, so that record still counts as unregistered.
    return prefix.metaType().id() == QMetaType::QString ? prefix.toString() : QString();
}

// The record once registered: node's children over whatever the record received meanwhile (a
// signature saved while the claim waited); a counter already there stays, since it never moves
// back. Nothing when the record holds a prefix already: it is registered.
std::optional<QVariant> registered(const QVariant &current, const QVariantMap &node)
{
    // A record that already holds a prefix yields no new value for the transaction, so it is not
    // overwritten and its earlier prefix is the one kept.
    if (!prefixIn(current).isEmpty())
        return std::nullopt;
    // A current value that is not a map (an absent node, or a leaf) starts an empty record, and
    // whatever that value held is dropped.
    QVariantMap record = current.metaType().id() == QMetaType::QVariantMap ? current.toMap() : QVariantMap();
    for (auto it = node.cbegin(); it != node.cend(); ++it) {
        // Node values replace the current ones, except the folio counter once it exists. Example:
        // current {Firma, counter 7} and a node holding names, a prefix and counter 0 give the
        // names, the prefix, Firma and counter 7.
        if (it.key() != UserRecord::folioKey || !record.contains(it.key()))
            record.insert(it.key(), it.value());
    }
    return QVariant(record);
}

} // namespace

PendingRegistration &PendingRegistration::instance()
{
    // The database client is the parent, so the instance lives exactly as long as that client.
    if (!instance_)
        instance_ = new PendingRegistration(&Database::database());
    return *instance_;
}

void PendingRegistration::resumeStored()
{
    // Creating the instance is the whole resume: its constructor binds the signed-in account and
    // watches the connection, which starts every entry that has a uid.
    if (!storedEntries().isEmpty())
        instance();
}

bool PendingRegistration::isPending(const QString &uid)
{
    if (uid.isEmpty())
        return false;
    const std::optional<User> user = Auth::auth().currentUser();
    // An entry with no uid yet still counts for the signed-in account whose address it holds, so
    // folio numbering is blocked even before bindSignedIn stores the uid.
    const bool signedIn = user && user->uid() == uid;
    const QVariantList entries = storedEntries();
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QVariant &entry) {
        return uidOf(entry) == uid || (signedIn && uidOf(entry).isEmpty() && isFor(entry, user->email()));
    });
}

PendingRegistration::PendingRegistration(QObject *database)
    : QObject(database)
{
    connect(&Auth::auth(), &Auth::currentUserChanged, this, &PendingRegistration::bindSignedIn);
    // Binding happens before the connection is observed, so the signed-in account's entry already
    // carries its uid when connectionChanged looks for entries to run.
    bindSignedIn();
    Database::database()
        .reference(QStringLiteral(".info/connected"))
        .observe(this, [this](const DataSnapshot &s) { connectionChanged(s.isBool() && s.toBool()); });
}

void PendingRegistration::expect(const QString &email, const QString &nombre, const QString &apellido)
{
    QVariantList entries = storedEntries();
    // Walks backward so that removeAt leaves the indexes still to visit in place. An entry for the
    // address that already has a uid ends the call with nothing stored. Entries without a uid are
    // replaced, so calling expect again keeps one entry with the latest names.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (!isFor(entries.at(i), email))
            continue;
        if (!uidOf(entries.at(i)).isEmpty())
            return;
        entries.removeAt(i);
    }
    entries.append(QVariantMap { { emailKey, email }, { nombreKey, nombre }, { apellidoKey, apellido } });
    store(entries);
}

void PendingRegistration::refused(const QString &email)
{
    QVariantList entries = storedEntries();
    // Only entries without a uid go, since a bound entry's account exists. The list is saved only
    // when something was removed.
    const qsizetype removed = entries.removeIf(
        [&](const QVariant &entry) { return uidOf(entry).isEmpty() && isFor(entry, email); });
    if (removed)
        store(entries);
}

void PendingRegistration::write(
    const QString &uid, const QString &email, const QString &nombre, const QString &apellido)
{
    const QVariantMap entry { { emailKey, email }, { nombreKey, nombre }, { apellidoKey, apellido },
        { uidKey, uid } };
    QVariantList entries = storedEntries();
    // Any earlier entry for the uid, or an unbound one for the address, is replaced, so one entry
    // stands for the account. It is stored before the run, so a process that ends mid-run leaves
    // it for the next start.
    entries.removeIf(
        [&](const QVariant &e) { return uidOf(e) == uid || (uidOf(e).isEmpty() && isFor(e, email)); });
    entries.append(entry);
    store(entries);
    // Offline, the entry waits for connectionChanged. If a run for the uid is under way, no second
    // one starts, and the one running still emits recorded or failed.
    if (connected_ && !running_.contains(uid))
        run(entry);
}

void PendingRegistration::bindSignedIn()
{
    const std::optional<User> user = Auth::auth().currentUser();
    if (!user)
        return;
    QVariantList entries = storedEntries();
    // If the account already has an entry, every unbound entry for its address is dropped.
    // Otherwise the last one in the list (the latest expect) takes the uid and earlier ones are
    // dropped. Example: unbound [a, b] for one address gives [b with the uid].
    bool owing = std::any_of(
        entries.cbegin(), entries.cend(), [&](const QVariant &e) { return uidOf(e) == user->uid(); });
    bool changed = false;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (!uidOf(entries.at(i)).isEmpty() || !isFor(entries.at(i), user->email()))
            continue;
        changed = true;
        if (owing) {
            // The account owes its record already: one entry for it is enough.
            entries.removeAt(i);
            continue;
        }
        QVariantMap bound = entries.at(i).toMap();
        bound.insert(uidKey, user->uid());
        entries[i] = bound;
        owing = true;
    }
    if (changed)
        store(entries);
}

void PendingRegistration::connectionChanged(bool connected)
{
    // Kept so that write knows whether it can run at once.
    connected_ = connected;
    if (!connected)
        return;
    for (const QVariant &entry : storedEntries()) {
        const QString uid = uidOf(entry);
        // Entries without a uid are skipped; they run only after bindSignedIn has bound them and a
        // later connection or write starts them.
        if (!uid.isEmpty() && !running_.contains(uid))
            run(entry.toMap());
    }
}

void PendingRegistration::run(const QVariantMap &entry)
{
    const QString uid = entry.value(uidKey).toString();
    // The uid enters running_ before the first read, so a write or a reconnection during the run
    // does not start another.
    running_.insert(uid);
    qCDebug(lcShell) << "registration: writing the prefix and record still owed";
    // A record that holds its prefix was written by a run whose answer never came (the application
    // closed first): claiming again would give the technician a second prefix.
    UserRecord::reference(Database::database().reference(), uid)
        .childKey(UserRecord::prefixKey)
        .observeSingleEvent(
            this,
            [this, entry, uid](const DataSnapshot &prefix) {
                // A non-string or empty value counts as no prefix, and the claim goes ahead.
                if (prefix.isString() && !prefix.toString().isEmpty())
                    finish(uid, prefix.toString());
                else
                    claimAndRecord(entry);
            },
            [this, uid](const CloudError &error) { fail(uid, error); });
}

void PendingRegistration::claimAndRecord(const QVariantMap &entry)
{
    const QString uid = entry.value(uidKey).toString();
    const QString nombre = entry.value(nombreKey).toString();
    const QString apellido = entry.value(apellidoKey).toString();
    const DatabaseReference root = Database::database().reference();
    // Guards the callbacks: the claim's done is bound to no object and may arrive after this
    // object is destroyed.
    QPointer<PendingRegistration> self(this);
    PrefixClaim::claim(root, uid, folioPrefix(nombre, apellido),
        [self, root, uid, nombre, apellido](const QString &prefix, const CloudError &error) {
            if (!self)
                return;
            if (error) {
                self->fail(uid, error);
                return;
            }
            const QVariantMap node = UserRecord::registrationNode(nombre, apellido, prefix);
            UserRecord::reference(root, uid).runTransaction(
                [node](const QVariant &current) { return registered(current, node); },
                [self, uid](const CloudError &written, const QVariant &record) {
                    // On success the reported prefix is whatever the record holds. If registered
                    // found one there already, that earlier prefix is reported instead of the one
                    // just claimed.
                    if (written)
                        self->fail(uid, written);
                    else if (prefixIn(record).isEmpty()) // replaced meanwhile by something else
                        self->fail(uid,
                            CloudError::make(
                                CloudError::WriteFailed, QStringLiteral("record without prefix")));
                    else
                        self->finish(uid, prefixIn(record));
                },
                self.data());
        });
}

void PendingRegistration::finish(const QString &uid, const QString &prefix)
{
    // Cleared first so that a later write or connection can start a new run for the uid.
    running_.remove(uid);
    const std::optional<User> user = Auth::auth().currentUser();
    // The device's own prefix changes only when the run was for the account signed in now. A run
    // for an account signed out meanwhile leaves it alone.
    if (user && user->uid() == uid)
        TechnicianIdentity::setPrefix(prefix);
    QVariantList entries = storedEntries();
    entries.removeIf([&](const QVariant &e) { return uidOf(e) == uid; });
    // One save for both: the device never keeps the initials once nothing is owed any more.
    store(entries);
    qCDebug(lcShell) << "registration recorded with the prefix" << prefix;
    Q_EMIT recorded(uid, prefix);
}

void PendingRegistration::fail(const QString &uid, const CloudError &error)
{
    // The stored entry stays, and with the uid out of running_ the next connection, start or write
    // tries it again.
    running_.remove(uid);
    qCWarning(lcShell) << "user record not written:" << error.code << error.message;
    Q_EMIT failed(uid, error);
}
