#pragma once

#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudError.h"
#include "platform/cloud/Database.h"

#include <QImage>
#include <QObject>
#include <QPointer>

// What lives while one technician is signed in: the observations of their user record that keep
// the device's identity keys in step with it. They are made once per sign-in, whichever profile
// visit asks first, and end with the session at log-out (or as soon as another user, or nobody,
// is signed in), so no value of a former technician ever reaches the device afterwards.
class TechnicianSession : public QObject
{
    Q_OBJECT
public:
    // The session of the signed-in technician, made on first use after a sign-in. Null when
    // nobody is signed in.
    static TechnicianSession *current();
    // The session if one is running, without making one.
    static TechnicianSession *existing();
    // Ends the running session: its observations stop at once.
    static void end();

    // Signs out, ends the session and clears the technician's identity from the device: the four
    // identity keys, the signature file and "FirmaURL". A failed sign-out changes nothing and is
    // returned; once signed out, the rest always completes (a signature file that cannot be
    // deleted is only logged: without "FirmaURL" nothing shows or uses it, and the next
    // technician's profile restores their own over it).
    static platform::cloud::CloudError logOut();

    // Before a write the technician starts: whether the signed-in session is still live
    // (Auth::checkSession). A session that has ended is logged out here as logOut() does, the
    // device signed out and the technician's identity cleared; the upload queue, the pending list
    // and the sheet in progress stay for whoever signs in next.
    static platform::cloud::Auth::SessionCheck confirmLive();

    QString uid() const { return uid_; }

    // The lazy fills of the profile. Each starts its observation at most once per session.
    // Name, surname, prefix: every value of the record's child is stored under its key. Signature:
    // every value of "Firma" is offered to the profile, and written to the signature file (with
    // "FirmaURL") while the device has no usable signature of its own.
    void startNameFill();
    void startApellidoFill();
    void startPrefixFill();
    void startSignatureRestore();

    bool nameFillStarted() const { return nameHandle_ != 0; }
    bool apellidoFillStarted() const { return apellidoHandle_ != 0; }
    bool prefixFillStarted() const { return prefixHandle_ != 0; }
    bool signatureRestoreStarted() const { return firmaHandle_ != 0; }
    // The last signature image the record gave, null before the first.
    QImage recordSignature() const { return recordSignature_; }

    // A usable signature of the device's own: "FirmaURL" names the signature file and it holds
    // an image.
    static bool hasUsableSignatureFile();

Q_SIGNALS:
    void nameChanged(const QString &nombre);
    void apellidoChanged(const QString &apellido);
    void prefixChanged(const QString &prefix);
    void signatureChanged(const QImage &image);

private:
    explicit TechnicianSession(const QString &uid);
    ~TechnicianSession() override;

    // True while this session belongs to the signed-in user; a delivery arriving otherwise is
    // dropped.
    bool isLive() const;
    platform::cloud::ObserverHandle observeText(
        const QString &childKey, const char *missingLine, void (TechnicianSession::*apply)(const QString &));
    void applyName(const QString &value);
    void applyApellido(const QString &value);
    void applyPrefix(const QString &value);
    void applyFirma(const platform::cloud::DataSnapshot &snapshot);
    void stopObserving();
    // What a log-out leaves once the device is signed out: no session, no identity, no signature.
    static void clearSignedOutDevice();

    QString uid_;
    platform::cloud::DatabaseReference record_;
    bool ended_ = false;
    platform::cloud::ObserverHandle nameHandle_ = 0;
    platform::cloud::ObserverHandle apellidoHandle_ = 0;
    platform::cloud::ObserverHandle prefixHandle_ = 0;
    platform::cloud::ObserverHandle firmaHandle_ = 0;
    QImage recordSignature_;

    static QPointer<TechnicianSession> current_;
};
