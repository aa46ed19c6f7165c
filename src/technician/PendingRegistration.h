#pragma once

#include "platform/cloud/CloudError.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

// What a registration owes the hosted database once the technician's account exists: a folio prefix
// claimed for the technician (PrefixClaim) and their user record written with it. The account is
// made at once, but the claim and the record need the connection, which may go at any moment, and
// the application may be closed before they are done. So what is owed is kept in the user defaults
// from before the account is asked for until the record is written, under "RegistrosPendientes":
//
//   [ { "Correo": address, "Nombre": first name, "Apellido": surname, "ID": user identifier }, ... ]
//
// "ID" is added as soon as the account is signed in; an entry without it belongs to an account being
// made, and the first sign-in with its address takes it (the application may have been closed between
// the account and the answer that names it).
//
// Writing runs only while connected, at every start and every return of the connection, and when the
// registration screen asks: a record that already holds a prefix (written by a run whose end the
// device never heard) is taken as it is; otherwise the prefix is claimed (the index gives a technician
// back the prefix it already holds, so a claim repeated after an interruption claims nothing new) and
// the record is written by one transaction that keeps what the node may have received meanwhile (a
// signature, a counter moved by another device of the technician). The device's "Prefix" then
// follows the record, and the entry goes. A run that fails is tried again at the next connection,
// start or registration.
//
// Until then the technician has no prefix of their own: isPending() tells the folio numbering, which
// numbers no sheet with the initials another technician may hold.
class PendingRegistration : public QObject
{
    Q_OBJECT
public:
    static inline const QString Key = QStringLiteral("RegistrosPendientes");

    // The application's, living as long as the application's database client.
    static PendingRegistration &instance();
    // At start: goes on with what earlier runs of the application left owing; makes nothing when
    // nothing is owed.
    static void resumeStored();
    // Whether the technician uid's prefix and record are still owed (no folio may be made for them).
    static bool isPending(const QString &uid);

    // Before the account is asked for: what its registration will owe. An entry already holding an
    // account under that address is left as it is (that address is taken; the request will fail).
    void expect(const QString &email, const QString &nombre, const QString &apellido);
    // The account was not made: nothing is owed for email.
    void refused(const QString &email);
    // The account uid is made (or was made before and its record is still owed): what it owes is
    // kept with these names and written now, or once connected. Nothing more starts while a run for
    // uid is under way; its end is announced all the same.
    void write(const QString &uid, const QString &email, const QString &nombre, const QString &apellido);

Q_SIGNALS:
    // uid's record holds prefix; nothing is owed for uid any more.
    void recorded(const QString &uid, const QString &prefix);
    // A run for uid stopped on error; what is owed stays for the next try.
    void failed(const QString &uid, const platform::cloud::CloudError &error);

private:
    explicit PendingRegistration(QObject *database);

    // Gives the signed-in account the entry waiting for its address.
    void bindSignedIn();
    void connectionChanged(bool connected);
    void run(const QVariantMap &entry);
    void claimAndRecord(const QVariantMap &entry);
    void finish(const QString &uid, const QString &prefix);
    void fail(const QString &uid, const platform::cloud::CloudError &error);

    bool connected_ = false;
    QSet<QString> running_;

    static QPointer<PendingRegistration> instance_;
};
