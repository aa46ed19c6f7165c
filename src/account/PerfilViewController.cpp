/*
 * Runs the sign-in screen: it builds the form, moves focus between fields and carries a sign-in
 * from the button press to the profile. A press first reads the database's connection flag once,
 * then signs in with the typed address and password. It then checks whether the address is
 * verified, offering to re-send the mail. signingIn_ spans that chain: it is set on press and
 * cleared once the connection read ends offline or the sign-in answers. The password-reset mail
 * and the move to registration are separate paths, and the screen, as reveal delegate, ends
 * editing when the side menu opens.
 */
#include "account/PerfilViewController.h"
#include "account/AccountScreens.h"

#include "common/ApplyCardShadow.h"
#include "common/ScreenHeader.h"
#include "common/ShowAlert.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::FloatingLabelTextField;
using platform::Theme;
using platform::cloud::Auth;
using platform::cloud::CloudError;
using platform::cloud::DataSnapshot;
using platform::cloud::User;

namespace {

// Built once from the shared segue name; every path that enters the profile uses this one name.
const QString loggedInSegue = QLatin1String(accountscreens::loggedInReveal);

// tag orders the fields for textFieldShouldReturn, so fields in one container need consecutive
// tags from the first. Here the address is 0 and the password 1.
FloatingLabelTextField *makeField(
    QWidget *parent, const QString &name, const QString &placeholder, const QString &iconName, int tag)
{
    auto *field = new FloatingLabelTextField(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setIconName(iconName);
    field->setTag(tag);
    field->setSelectedLineColor(Theme::accent());
    field->setSelectedTitleColor(Theme::accent());
    return field;
}

} // namespace

PerfilViewController::PerfilViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("PerfilViewController"));
    setTitle(QStringLiteral("Iniciar sesión"));
}

void PerfilViewController::loadView()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PerfilViewController { background: %1; }").arg(Theme::background().name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Iniciar sesión"), this);
    menuButton = header->menuButton();
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 26, 22, 22);
    body->setSpacing(14);
    layout->addLayout(body, 1);

    auto *avatar = new QLabel(this);
    avatar->setPixmap(platform::Assets::pixmap(QStringLiteral("social-normal"), QSize(84, 84)));
    avatar->setAlignment(Qt::AlignCenter);
    body->addWidget(avatar);

    auto *welcome = new QLabel(QStringLiteral("Bienvenido"), this);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setFont(Theme::font(Theme::titleSize, QFont::Bold));
    welcome->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text().name()));
    body->addWidget(welcome);

    auto *hint = new QLabel(QStringLiteral("Inicia sesión con tu cuenta de técnico."), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::secondaryText().name()));
    body->addWidget(hint);
    body->addSpacing(6);

    LoginView = new QFrame(this);
    LoginView->setObjectName(QStringLiteral("LoginView"));
    auto *card = new QVBoxLayout(LoginView);
    card->setContentsMargins(20, 18, 20, 16);
    card->setSpacing(12);

    EmailTextfield = makeField(LoginView, QStringLiteral("EmailTextfield"),
        QStringLiteral("Correo electrónico"), QStringLiteral("field-mail"), 0);
    EmailTextfield->setKeyboardType(FloatingLabelTextField::KeyboardType::EmailAddress);
    card->addWidget(EmailTextfield);
    PasswordTextfield = makeField(LoginView, QStringLiteral("PasswordTextfield"),
        QStringLiteral("Contraseña"), QStringLiteral("field-lock"), 1);
    PasswordTextfield->setSecureTextEntry(true);
    card->addWidget(PasswordTextfield);
    card->addSpacing(6);

    loginButton_ = new platform::StyledButton(QStringLiteral("Iniciar sesión"), LoginView);
    loginButton_->setObjectName(QStringLiteral("loginButton"));
    loginButton_->setMinimumHeight(Theme::controlHeight);
    connect(loginButton_, &QPushButton::clicked, this, &PerfilViewController::LoginBtn);
    card->addWidget(loginButton_);

    forgotButton_ = new QPushButton(QStringLiteral("¿Olvidaste tu contraseña?"), LoginView);
    forgotButton_->setObjectName(QStringLiteral("forgotPassButton"));
    forgotButton_->setCursor(Qt::PointingHandCursor);
    forgotButton_->setFlat(true);
    forgotButton_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-size: 15px;"
                                                " padding: 8px; background: transparent; }"
                                                "QPushButton:pressed { color: %2; }")
                                     .arg(Theme::accent().name(), Theme::accentPressed().name()));
    connect(forgotButton_, &QPushButton::clicked, this, &PerfilViewController::ForgotPass);
    card->addWidget(forgotButton_);
    body->addWidget(LoginView);

    body->addSpacing(10);
    auto *noAccount = new QLabel(QStringLiteral("¿Aún no tienes cuenta?"), this);
    noAccount->setAlignment(Qt::AlignCenter);
    noAccount->setStyleSheet(
        QStringLiteral("color: %1; font-size: 15px;").arg(Theme::secondaryText().name()));
    body->addWidget(noAccount);
    registerButton_ = new platform::StyledButton(QStringLiteral("Crear cuenta"), this);
    registerButton_->setObjectName(QStringLiteral("registerButton"));
    registerButton_->setButtonStyle(platform::StyledButton::Style::Outlined);
    registerButton_->setMinimumHeight(Theme::controlHeight);
    connect(registerButton_, &QPushButton::clicked, this, &PerfilViewController::CrearCuenta);
    body->addWidget(registerButton_);
    body->addStretch(1);
}

void PerfilViewController::viewDidLoad()
{
    installSideMenu();
    LoginView->setStyleSheet(
        QStringLiteral("#LoginView { background: white; border-radius: %1px; }").arg(int(Theme::cardRadius)));
    applyCardShadow(LoginView);
    // Return in a field goes through textFieldShouldReturn, so the key moves address → password →
    // done.
    for (FloatingLabelTextField *field : { EmailTextfield.data(), PasswordTextfield.data() }) {
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    }
    // With this screen as delegate, didMoveToPosition reports where the front view went.
    if (platform::RevealController *reveal = revealViewController())
        reveal->setDelegate(this);
}

void PerfilViewController::installSideMenu()
{
    attachSideMenu(this, menuButton);
}

void PerfilViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void PerfilViewController::viewDidAppear(bool)
{
    lockScreenOrientation(2, 1);
}

void PerfilViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

bool PerfilViewController::textFieldShouldReturn(FloatingLabelTextField *field)
{
    // The next field is searched among the same parent's children by tag. Example: Return in the
    // address field (tag 0) focuses the password (tag 1). Return in the password looks for tag 2,
    // finds none and clears focus. The result is always false.
    FloatingLabelTextField *next = FloatingLabelTextField::withTag(field->parentWidget(), field->tag() + 1);
    if (next)
        next->setFocus(Qt::OtherFocusReason);
    else
        field->clearFocus();
    return false;
}

void PerfilViewController::endEditing()
{
    // Only focus inside this screen is cleared, so a widget elsewhere keeps its focus.
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void PerfilViewController::mousePressEvent(QMouseEvent *event)
{
    // A tap on the background ends editing before the event takes its usual course.
    endEditing();
    ViewController::mousePressEvent(event);
}

void PerfilViewController::didMoveToPosition(
    platform::RevealController *, platform::FrontViewPosition position)
{
    qCDebug(lcShell) << platform::positionName(position);
    // Right means the front view moved aside for the side menu; editing ends whenever that
    // happens.
    if (position == platform::FrontViewPosition::Right)
        endEditing();
}

void PerfilViewController::setSigningIn(bool busy)
{
    // The flag and the button move together. Every path that ends a sign-in attempt calls this
    // with false, so the button can be pressed again.
    signingIn_ = busy;
    loginButton_->setLoading(busy);
    loginButton_->setEnabled(!busy);
}

void PerfilViewController::LoginBtn()
{
    // One request at a time: a second press while one runs would sign in twice.
    if (signingIn_)
        return;
    setSigningIn(true);
    // The connection check comes first. Only a flag that reads as a boolean true counts as online;
    // any other value, or a missing one, leads to the offline alert.
    platform::cloud::Database::database()
        .reference(QStringLiteral(".info/connected"))
        .observeSingleEvent(
            this,
            [this](
                const DataSnapshot &connected) { connectionRead(connected.isBool() && connected.toBool()); },
            // A read that fails tells nothing of the connection: it counts as offline.
            [this](const CloudError &) { connectionRead(false); });
}

void PerfilViewController::connectionRead(bool connected)
{
    // Offline: the busy state ends before the alert so the technician can retry.
    if (!connected) {
        qCDebug(lcShell) << "Not connected";
        setSigningIn(false);
        showAlert(this, QStringLiteral("No se pudo conectar"),
            QStringLiteral("Verifica tu conexión a internet."), QStringLiteral("conexion_nube"),
            { closingAction() });
        return;
    }
    qCDebug(lcShell) << "Connected";
    signIn();
}

void PerfilViewController::signIn()
{
    Auth::auth().signIn(
        EmailTextfield->text(), PasswordTextfield->text(),
        [this](const std::optional<User> &, const CloudError &error) {
            // Cleared before any branch, so success, a known error and an unknown one all leave
            // the button usable again.
            setSigningIn(false);
            if (!error) {
                signedIn();
                return;
            }
            qCDebug(lcShell) << "sign-in failed with code" << error.code;
            // Only these three codes get an alert; any other failure is logged and the screen
            // stays silent.
            switch (error.code) {
            case CloudError::UserNotFound:
                showAlert(this, QStringLiteral("Correo no válido"),
                    QStringLiteral("El correo no esta asociado a ninguna cuenta."), QStringLiteral("cancel"),
                    { closingAction() });
                break;
            case CloudError::WrongPassword:
                showAlert(this, QStringLiteral("Contraseña incorrecta"),
                    QStringLiteral("Verifica tu contraseña."), QStringLiteral("cancel"), { closingAction() });
                break;
            case CloudError::InvalidEmail:
                showAlert(this, QStringLiteral("Correo no válido"), QStringLiteral("Verifica tu correo."),
                    QStringLiteral("cancel"), { closingAction() });
                break;
            default:
                break;
            }
        },
        this);
}

void PerfilViewController::signedIn()
{
    const std::optional<User> user = Auth::auth().currentUser();
    // No current user, or a verified address, goes straight to the profile. An unverified address
    // still reaches it: "OK" goes on at once, and "Reenviar" goes on after the re-send.
    if (!user || user->isEmailVerified()) {
        performSegue(loggedInSegue, this);
        return;
    }
    showAlert(this, QStringLiteral("Verifica tu correo"),
        QStringLiteral("Si no recibiste el correo de verificación presiona 'Reenviar'"),
        QStringLiteral("problem"),
        { { QStringLiteral("OK"),
              [this] {
                  qCDebug(lcShell) << "Capture action OK";
                  performSegue(loggedInSegue, this);
              } },
            { QStringLiteral("Reenviar"), [this] { resendVerification(); } } });
}

void PerfilViewController::resendVerification()
{
    qCDebug(lcShell) << "Capture action OK";
    // With no user the re-send is skipped and the screen stays on sign-in.
    if (!Auth::auth().currentUser())
        return;
    // Both outcomes end on the profile: success at once, a failure after its alert's Ok.
    Auth::auth().sendEmailVerification(
        [this](const CloudError &error) {
            if (!error) {
                performSegue(loggedInSegue, this);
                return;
            }
            qCDebug(lcShell) << "verification mail failed with code" << error.code;
            showAlert(this, QStringLiteral("Error inesperado"), QStringLiteral("Intentelo más tarde"),
                QStringLiteral("Check_256"), { { QStringLiteral("Ok"), [this] {
                                                    qCDebug(lcShell) << "Capture action OK";
                                                    performSegue(loggedInSegue, this);
                                                } } });
        },
        this);
}

void PerfilViewController::ForgotPass()
{
    // The address is read at press and captured by value, so the confirmation names the address
    // the mail went to even if the field is edited meanwhile.
    const QString address = EmailTextfield->text();
    Auth::auth().sendPasswordReset(
        address,
        [this, address](const CloudError &error) {
            if (!error) {
                showAlert(this, QStringLiteral("Correo enviado a ") + address,
                    QStringLiteral("Echa un vistazo a tu bandeja de entrada."), QStringLiteral("Check_256"),
                    { closingAction() });
                return;
            }
            qCDebug(lcShell) << "password reset failed with code" << error.code;
            // Only an invalid address is reported; other failures are only logged.
            if (error.code == CloudError::InvalidEmail)
                showAlert(this, QStringLiteral("Correo no válido"), QStringLiteral("Verifica tu correo."),
                    QStringLiteral("cancel"), { closingAction() });
        },
        this);
}

void PerfilViewController::CrearCuenta()
{
    // Editing ends first so no field keeps focus while registration is pushed.
    endEditing();
    performSegue(QLatin1String(accountscreens::toRegistration), this);
}
