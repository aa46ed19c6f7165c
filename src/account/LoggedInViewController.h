#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <optional>

class AspectImageView;
class QAbstractButton;
class QFrame;
class QLabel;
class QToolButton;
class TechnicianSession;

namespace platform {
class ShrinkLabel;
class StyledButton;
class WrapLabel;
} // namespace platform

// The signed-in technician's profile: first name, surname, address and signature. Loading it
// rebuilds the device's identity: each key that is missing is filled from the account or from the
// technician's user record, through the observations of the signed-in session, and a signature
// the device has no usable file of is restored from the record. From here the technician opens
// the signature pad ("ToFirma") or logs out and returns to sign-in ("ReturnLog").
class LoggedInViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit LoggedInViewController(QWidget *parent = nullptr);

    // Outlets.
    platform::ShrinkLabel *NameLbl = nullptr;
    QPointer<QToolButton> menuButton;
    platform::ShrinkLabel *apellidoLbl = nullptr;
    AspectImageView *ProfileImage = nullptr;
    // The address at its own size, on a second line where it needs one.
    platform::WrapLabel *EmailLbl = nullptr;
    AspectImageView *FirmaImage = nullptr;
    QFrame *SignatureView = nullptr;

    // The signature file's location as "FirmaURL" gave it at load.
    std::optional<QUrl> firma;
    platform::cloud::DatabaseReference ref;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

public Q_SLOTS:
    // Opens the signature pad.
    void FirmaBtn();
    // Signs out, clears the technician's identity from the device and returns to sign-in. A
    // failed sign-out leaves everything as it was.
    void LogOut();

private:
    void installSideMenu();
    void fillMissingIdentity(bool nameMissing, bool apellidoMissing, bool emailMissing, bool prefixMissing);
    void showSignature(const QImage &image);
    QWidget *buildIdentityCard();
    QWidget *buildSignatureCard();

    QLabel *signatureHint_ = nullptr;
    platform::StyledButton *firmaButton_ = nullptr;
    platform::StyledButton *logOutButton_ = nullptr;
    QPointer<TechnicianSession> session_;
};
