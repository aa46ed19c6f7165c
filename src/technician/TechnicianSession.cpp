#include "technician/TechnicianSession.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/store/UserDefaults.h"
#include "technician/SignatureText.h"
#include "technician/TechnicianIdentity.h"
#include "technician/UserRecord.h"

#include <QCoreApplication>
#include <QFile>

using platform::FileOps;
using platform::cloud::Auth;
using platform::cloud::CloudError;
using platform::cloud::DataSnapshot;
using platform::cloud::ObserverHandle;

QPointer<TechnicianSession> TechnicianSession::current_;

namespace {

QString signedInUid()
{
    const auto user = Auth::auth().currentUser();
    return user ? user->uid() : QString();
}

bool isPng(const QByteArray &data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

} // namespace

TechnicianSession::TechnicianSession(const QString &uid)
    : uid_(uid)
    , record_(UserRecord::reference(uid))
{
    // Whoever signs out or in, the session of the former user must not deliver one more value.
    connect(&Auth::auth(), &Auth::currentUserChanged, this, [this] {
        if (signedInUid() != uid_ && current_ == this)
            end();
    });
}

TechnicianSession::~TechnicianSession() = default;

TechnicianSession *TechnicianSession::current()
{
    const QString uid = signedInUid();
    if (uid.isEmpty()) {
        end();
        return nullptr;
    }
    if (current_ && current_->uid_ == uid && !current_->ended_)
        return current_;
    end();
    current_ = new TechnicianSession(uid);
    // Owned by the application so that a session still running at exit goes with it.
    current_->setParent(QCoreApplication::instance());
    qCDebug(lcShell) << "session started";
    return current_;
}

TechnicianSession *TechnicianSession::existing()
{
    return current_ && !current_->ended_ ? current_.data() : nullptr;
}

void TechnicianSession::end()
{
    if (!current_)
        return;
    TechnicianSession *session = current_;
    current_ = nullptr;
    session->ended_ = true;
    session->stopObserving();
    // Later, not now: end() may run inside one of the session's own deliveries.
    session->deleteLater();
    qCDebug(lcShell) << "session ended";
}

CloudError TechnicianSession::logOut()
{
    const CloudError signOut = Auth::auth().signOut();
    if (signOut) {
        qCWarning(lcAuth) << "sign-out failed:" << signOut.message;
        return signOut;
    }
    clearSignedOutDevice();
    return CloudError::none();
}

Auth::SessionCheck TechnicianSession::confirmLive()
{
    const Auth::SessionCheck check = Auth::auth().checkSession();
    if (check == Auth::SessionCheck::Ended)
        clearSignedOutDevice();
    return check;
}

void TechnicianSession::clearSignedOutDevice()
{
    end();
    TechnicianIdentity::removeIdentityKeys();

    // The file goes whatever "FirmaURL" says: it is the technician's signature, and the next one
    // to sign in on this device must not find it.
    const QString path = TechnicianIdentity::signatureFilePath();
    if (QFile::exists(path)) {
        QString error;
        if (!FileOps::removeFile(path, &error))
            qCWarning(lcShell) << "could not delete the signature file:" << error;
    } else {
        qCDebug(lcShell) << "File does not exist";
    }
    TechnicianIdentity::removeFirmaUrl();
    platform::UserDefaults::standard().synchronize();
}

bool TechnicianSession::isLive() const
{
    return !ended_ && current_ == this && signedInUid() == uid_;
}

bool TechnicianSession::hasUsableSignatureFile()
{
    const QString file = TechnicianIdentity::currentSignatureFile();
    return !file.isEmpty() && !QImage(file).isNull();
}

ObserverHandle TechnicianSession::observeText(
    const QString &childKey, const char *missingLine, void (TechnicianSession::*apply)(const QString &))
{
    const auto ref = record_.childKey(childKey);
    return ref.observe(
        this,
        [this, missingLine, apply, childKey](const DataSnapshot &snapshot) {
            if (!isLive())
                return;
            if (!snapshot.exists()) {
                qCDebug(lcShell) << missingLine;
                return;
            }
            // A value of another kind (the child replaced by a map, a number) says nothing about
            // the technician: the stored key and the label stay as they are.
            if (!snapshot.isString()) {
                qCDebug(lcShell) << "user record:" << childKey << "is not text; ignored";
                return;
            }
            (this->*apply)(snapshot.toString());
        },
        [childKey](const CloudError &error) {
            qCWarning(lcShell) << "user record:" << childKey << "observation ended:" << error.message;
        });
}

void TechnicianSession::startNameFill()
{
    if (!nameHandle_ && !ended_)
        nameHandle_
            = observeText(UserRecord::nombreKey, "Nombre no existe D:", &TechnicianSession::applyName);
}

void TechnicianSession::startApellidoFill()
{
    if (!apellidoHandle_ && !ended_)
        apellidoHandle_ = observeText(
            UserRecord::apellidoKey, "Apellido no existe D:", &TechnicianSession::applyApellido);
}

void TechnicianSession::startPrefixFill()
{
    if (!prefixHandle_ && !ended_)
        prefixHandle_
            = observeText(UserRecord::prefixKey, "Prefix no existe D:", &TechnicianSession::applyPrefix);
}

void TechnicianSession::startSignatureRestore()
{
    if (firmaHandle_ || ended_)
        return;
    firmaHandle_ = record_.childKey(UserRecord::firmaKey)
                       .observe(
                           this, [this](const DataSnapshot &snapshot) { applyFirma(snapshot); },
                           [](const CloudError &error) {
                               qCWarning(lcShell) << "user record: Firma observation ended:" << error.message;
                           });
}

void TechnicianSession::applyName(const QString &value)
{
    TechnicianIdentity::setName(value);
    Q_EMIT nameChanged(value);
}

void TechnicianSession::applyApellido(const QString &value)
{
    TechnicianIdentity::setApellido(value);
    Q_EMIT apellidoChanged(value);
}

void TechnicianSession::applyPrefix(const QString &value)
{
    qCDebug(lcShell) << "Prefix" << value;
    TechnicianIdentity::setPrefix(value);
    Q_EMIT prefixChanged(value);
}

void TechnicianSession::applyFirma(const DataSnapshot &snapshot)
{
    if (!isLive())
        return;
    if (!snapshot.exists()) {
        qCDebug(lcShell) << "Firma no existe D:";
        return;
    }
    const std::optional<QByteArray> data
        = snapshot.isString() ? SignatureText::decode(snapshot.toString()) : std::nullopt;
    QImage image;
    if (!data || !image.loadFromData(*data)) {
        qCDebug(lcShell) << "user record: Firma holds no image; ignored";
        return;
    }
    recordSignature_ = image;
    Q_EMIT signatureChanged(image);

    // The device's own signature, once usable, is left alone: it is what the technician last
    // saved here. Anything else in its place (nothing, a file left without "FirmaURL", an
    // unreadable one) gives way to the record's.
    if (hasUsableSignatureFile())
        return;
    const QByteArray png = isPng(*data) ? *data : SignatureText::pngData(image);
    QString error;
    if (!FileOps::writeFile(TechnicianIdentity::signatureFilePath(), png, &error)) {
        qCWarning(lcShell) << "error saving file:" << error;
        return;
    }
    qCDebug(lcShell) << "file saved";
    TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());
}

void TechnicianSession::stopObserving()
{
    for (ObserverHandle *handle : { &nameHandle_, &apellidoHandle_, &prefixHandle_, &firmaHandle_ }) {
        if (*handle)
            record_.removeObserver(*handle);
        // Kept non-zero: a fill that ran in this session does not start again in it.
    }
}
