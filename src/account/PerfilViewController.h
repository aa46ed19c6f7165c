#pragma once

#include "platform/ui/RevealControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QFrame;
class QPushButton;
class QToolButton;

namespace platform {
class FloatingLabelTextField;
class StyledButton;
} // namespace platform

// The sign-in screen: e-mail and password against the hosted accounts, a reminder for an address
// not yet verified (with a re-send of the verification mail), the password-reset mail, and the
// way to registration ("Crear cuenta"). Every successful sign-in ends on the profile through
// "LoggedInReveal". The screen writes nothing of the technician's identity: the profile does.
class PerfilViewController : public platform::ViewController, public platform::RevealControllerDelegate
{
    Q_OBJECT
public:
    explicit PerfilViewController(QWidget *parent = nullptr);

    QPointer<QToolButton> menuButton;
    QPointer<QFrame> LoginView;
    QPointer<platform::FloatingLabelTextField> EmailTextfield;
    QPointer<platform::FloatingLabelTextField> PasswordTextfield;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Moves the focus to the field tagged one more than field, or closes the keyboard.
    bool textFieldShouldReturn(platform::FloatingLabelTextField *field);
    void didMoveToPosition(
        platform::RevealController *controller, platform::FrontViewPosition position) override;

    bool isSigningIn() const { return signingIn_; }

public Q_SLOTS:
    void LoginBtn();
    void ForgotPass();
    void CrearCuenta();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void installSideMenu();
    void connectionRead(bool connected);
    void signIn();
    void signedIn();
    void resendVerification();
    void endEditing();
    void setSigningIn(bool busy);

    platform::StyledButton *loginButton_ = nullptr;
    QPushButton *forgotButton_ = nullptr;
    platform::StyledButton *registerButton_ = nullptr;
    bool signingIn_ = false;
};
