#include "account/SignatureController.h"
#include "account/AccountScreens.h"

#include "account/LoggedInViewController.h"
#include "common/ConfirmLiveSession.h"
#include "common/SignaturePadScreen.h"
#include "platform/app/Clock.h"
#include "platform/app/Device.h"
#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "shell/FrontSegue.h"
#include "shell/OrientationLock.h"
#include "technician/SignatureText.h"
#include "technician/TechnicianIdentity.h"
#include "technician/UserRecord.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

using platform::DeviceOrientation;

namespace {

constexpr int fadeMs = 200;

} // namespace

SignatureController::SignatureController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("SignatureController"));
}

void SignatureController::loadView()
{
    const SignaturePadScreen screen = SignaturePadScreen::build(this, QStringLiteral("Firma del técnico"),
        { .back = QStringLiteral("atrasBtn"),
            .pad = QStringLiteral("signatureView"),
            .padAccessible = QStringLiteral("Firma"),
            .save = QStringLiteral("SaveButton"),
            .erase = QStringLiteral("eraseButton") });
    atrasBtn = screen.back;
    atrasBtn->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                       "QToolButton:pressed { background: rgba(0,0,0,0.08); }"));
    connect(atrasBtn, &QToolButton::clicked, this, &SignatureController::atras);
    Titulo = screen.title;
    signatureBg = screen.card;
    signatureView = screen.pad;
    SaveButton = screen.save;
    connect(SaveButton, &QPushButton::clicked, this, &SignatureController::imagen);
    eraseButton = screen.erase;
    connect(eraseButton, &QPushButton::clicked, this, &SignatureController::clearSignature);
}

void SignatureController::viewDidLoad()
{
    ref = platform::cloud::Database::database().reference();
    signatureView->setDelegate(this);
    styleSignatureCard(signatureBg, signatureView);
    applyVisibilityRule();
}

void SignatureController::viewDidAppear(bool)
{
    lockScreenOrientation(8, 3);
}

void SignatureController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void SignatureController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    const QSize from = event->oldSize();
    const QSize to = event->size();
    // A turn of the interface is a change between a wide and a tall size.
    if (isViewLoaded() && from.isValid() && (from.width() > from.height()) != (to.width() > to.height())) {
        qCDebug(lcShell) << (to.width() > to.height() ? "Landscape" : "Portrait");
        applyVisibilityRule();
    }
}

void SignatureController::applyVisibilityRule()
{
    // The device, not the interface: the pad waits until the phone has really been turned.
    const DeviceOrientation held = platform::Device::current().orientation();
    const bool sideways
        = held == DeviceOrientation::LandscapeLeft || held == DeviceOrientation::LandscapeRight;
    for (QWidget *w : { static_cast<QWidget *>(signatureView), static_cast<QWidget *>(signatureBg),
             static_cast<QWidget *>(SaveButton), static_cast<QWidget *>(eraseButton) })
        w->setVisible(sideways);
}

void SignatureController::didBegin(platform::SignaturePad *)
{
    fadeControls(0.0);
}

void SignatureController::didEnd(platform::SignaturePad *)
{
    fadeControls(1.0);
}

void SignatureController::fadeControls(qreal opacity)
{
    fadeSignatureControls({ eraseButton, SaveButton, atrasBtn.data(), Titulo.data() }, opacity, fadeMs);
}

void SignatureController::clearSignature()
{
    signatureView->clear();
}

void SignatureController::imagen()
{
    // The signature is the technician's: under a session that has ended, neither the device's
    // copy nor the record is written, and once signed out no copy is left for whoever signs in
    // next (the pad is only reached signed in).
    if (!confirmLiveSession(this, true))
        return;
    const QString path = TechnicianIdentity::signatureFilePath();
    // One drawing serves the file and the record, so both hold the same signature.
    const QByteArray png = SignatureText::pngData(platform::renderedImage(signatureView));
    if (png.isEmpty()) {
        qCWarning(lcShell) << "signature: the pad gave no image; nothing saved";
        return;
    }
    // Written whole beside the old file and then put in its place: until then the stored
    // signature and "FirmaURL" stay as they were.
    QString error;
    if (!platform::FileOps::writeFile(path, png, &error)) {
        qCWarning(lcShell) << "error saving file:" << error;
        return;
    }
    qCDebug(lcShell) << "file saved";
    TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());

    const QString text = SignatureText::encode(png);
    qCDebug(lcShell) << "signature text of" << text.size() << "characters";
    const auto user = platform::cloud::Auth::auth().currentUser();
    if (user) {
        UserRecord::reference(ref, user->uid())
            .childKey(UserRecord::firmaKey)
            .setValue(text, [](const platform::cloud::CloudError &e) {
                if (e)
                    qCWarning(lcShell) << "error" << e.message;
                else
                    qCDebug(lcShell) << "success";
            });
    } else {
        qCWarning(lcShell) << "signature: nobody is signed in; the record keeps its signature";
    }
    performFrontSegue(this, QLatin1String(accountscreens::toProfileSignature), this);
}

void SignatureController::atras()
{
    if (qobject_cast<LoggedInViewController *>(presentingViewController())) {
        dismiss(true);
        return;
    }
    if (revealViewController() || presentingViewController()) {
        // Opened right after a registration: the account exists and is signed in, so the way
        // back leads to its profile rather than to the finished form.
        performFrontSegue(this, QLatin1String(accountscreens::toProfileSignature), this);
    }
}
