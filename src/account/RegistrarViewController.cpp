/*
 * Runs the registration screen: the embedded form above a bar with the register button, and the
 * chain of asynchronous steps a press sets off. RegistrarseBtn reads the connection once, and
 * connectionRead then hands off to registerWhenConnected. That step validates the form and either
 * creates the account or, for an account whose record failed before, goes straight to
 * accountCreated. accountCreated starts the record write through PendingRegistration and the
 * verification mail. Their answers, and connectivity changes, each call settle, which uses
 * record_, mail_ and announced_ to show exactly one outcome alert. registering_ blocks a second
 * press until a path frees the button.
 */
#include "account/RegistrarViewController.h"
#include "account/AccountScreens.h"

#include "account/RegisterScrollViewController.h"
#include "common/ShowAlert.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Auth.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "shell/OrientationLock.h"
#include "technician/FolioPrefix.h"
#include "technician/PendingRegistration.h"
#include "technician/TechnicianIdentity.h"

#include "platform/ui/FloatingLabelTextField.h"

#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::Auth;
using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DataSnapshot;
using platform::cloud::User;

namespace {
// Segue identifiers from the account screen constants: one leads to the profile, the other to the
// signature pad.
const QString profileSegue = QLatin1String(accountscreens::revealProfile);
const QString signatureSegue = QLatin1String(accountscreens::segueToFirma);
} // namespace

RegistrarViewController::RegistrarViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("RegistrarViewController"));
    setTitle(QStringLiteral("Crear cuenta"));
}

void RegistrarViewController::loadView()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("RegistrarViewController, #registerBar { background: %1; }")
                      .arg(Theme::background().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *form = new RegisterScrollViewController;
    addChild(form);
    layout->addWidget(form, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("registerBar"));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(22, 12, 22, 22);
    registerButton_ = new platform::StyledButton(QStringLiteral("Registrarse"), bar);
    registerButton_->setObjectName(QStringLiteral("registerButton"));
    registerButton_->setMinimumHeight(Theme::controlHeight);
    connect(registerButton_, &QPushButton::clicked, this, &RegistrarViewController::RegistrarseBtn);
    barLayout->addWidget(registerButton_);
    layout->addWidget(bar);

    // A queued record write does not fail while offline; when the connection goes, the
    // registration stops waiting for it (see settle()).
    connect(&platform::Connectivity::instance(), &platform::Connectivity::airplaneModeChanged, this,
        [this] { platform::MainQueue::async(this, [this] { settle(); }); });
}

void RegistrarViewController::viewDidLoad()
{
    // ref has to exist before a press, since RegistrarseBtn reads the connection through it.
    ref = Database::database().reference();
}

void RegistrarViewController::viewWillAppear(bool)
{
    // The screen shows the navigation bar even when the screen before it had hidden it.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void RegistrarViewController::viewDidAppear(bool)
{
    lockScreenOrientation(2, 1);
}

void RegistrarViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

// Keeps the flag and the button in step: while busy, the button shows loading and takes no clicks,
// and RegistrarseBtn ignores presses.
void RegistrarViewController::setRegistering(bool busy)
{
    registering_ = busy;
    registerButton_->setLoading(busy);
    registerButton_->setEnabled(!busy);
}

void RegistrarViewController::RegistrarseBtn()
{
    // One registration at a time: a second account request for the same address would only end
    // in "already exists".
    if (registering_)
        return;
    // The form sets this pointer in its own viewDidAppear; before that, or once the form is
    // destroyed, a press does nothing and the button stays usable.
    if (!infoRegisterRefferenceVC) {
        qCDebug(lcShell) << "registration: the form has not appeared yet";
        return;
    }
    setRegistering(true);
    // Reads the connection state once; only a boolean true counts as online, so a missing or
    // non-boolean value leads to the offline alert.
    ref.child(QStringLiteral(".info/connected"))
        .observeSingleEvent(
            this,
            [this](
                const DataSnapshot &connected) { connectionRead(connected.isBool() && connected.toBool()); },
            // A read that fails tells nothing of the connection: it counts as offline.
            [this](const CloudError &) { connectionRead(false); });
}

void RegistrarViewController::connectionRead(bool connected)
{
    if (!connected) {
        qCDebug(lcShell) << "Not connected";
        setRegistering(false);
        showAlert(this, QStringLiteral("Dispositivo sin conexión"),
            QStringLiteral("Comprueba conexión a internet."), QStringLiteral("conexion_nube"),
            { closingAction() });
        return;
    }
    qCDebug(lcShell) << "Connected";
    registerWhenConnected();
}

void RegistrarViewController::registerWhenConnected()
{
    // Checked again because the form may have gone while the connection was being read.
    RegisterScrollViewController *fields = infoRegisterRefferenceVC;
    if (!fields) {
        setRegistering(false);
        return;
    }
    // Filled in the order of Form's members: e-mail, password, first name, surname, confirmation.
    const Form form { fields->CorreoTextfield->text(), fields->passTextfield->text(),
        fields->NombreTextfield->text(), fields->ApellidoTextfield->text(),
        fields->ConfirmPassTxfield->text() };
    // Nothing is trimmed: a field holding a space counts as filled.
    if (form.email.isEmpty() || form.password.isEmpty() || form.nombre.isEmpty() || form.apellido.isEmpty()
        || form.confirm.isEmpty()) {
        setRegistering(false);
        showAlert(this, QStringLiteral("Información incompleta"), QStringLiteral("Existen campos vacíos."),
            QStringLiteral("cancel"), { closingAction() });
        return;
    }
    // The confirmation's cross already says so; no request goes out.
    if (form.password != form.confirm) {
        setRegistering(false);
        return;
    }
    const std::optional<User> current = Auth::auth().currentUser();
    if (!unrecordedUid_.isEmpty() && current && current->uid() == unrecordedUid_
        && current->email().compare(form.email, Qt::CaseInsensitive) == 0) {
        qCDebug(lcShell) << "registration: writing the record of the account made before";
        accountCreated(form, unrecordedUid_);
        return;
    }
    createAccount(form);
}

void RegistrarViewController::createAccount(const Form &form)
{
    // Kept before the account is asked for: the application may close between the account being
    // made and this screen hearing of it.
    PendingRegistration::instance().expect(form.email, form.nombre, form.apellido);
    Auth::auth().createUser(
        form.email, form.password,
        [this, form](const std::optional<User> &user, const CloudError &error) {
            // On failure the pending entry made just before is dropped and the button freed; codes
            // other than the four handled show no alert.
            if (error) {
                qCDebug(lcShell) << "account creation failed with code" << error.code;
                PendingRegistration::instance().refused(form.email);
                setRegistering(false);
                switch (error.code) {
                case CloudError::EmailAlreadyInUse:
                case CloudError::CredentialAlreadyInUse:
                    showAlert(this, QStringLiteral("Correo no válido"),
                        QStringLiteral("Ya existe una cuenta asociada a este correo electrónico"),
                        QStringLiteral("cancel"), { closingAction() });
                    break;
                case CloudError::InvalidEmail:
                    showAlert(this, QStringLiteral("Correo no válido"), QStringLiteral("Verifica tu correo."),
                        QStringLiteral("cancel"), { closingAction() });
                    break;
                case CloudError::WeakPassword:
                    showAlert(this, QStringLiteral("Contraseña no válida"),
                        QStringLiteral("La contraseña debe tener al menos 6 caracteres."),
                        QStringLiteral("cancel"), { closingAction() });
                    break;
                default:
                    break;
                }
                return;
            }
            // The identifier is the new account's; without one there is no record to write.
            QString uid = user ? user->uid() : QString();
            // A result with no identifier falls back to the signed-in user; if that is missing
            // too, accountCreated receives an empty identifier and treats the record as failed.
            if (uid.isEmpty()) {
                if (const std::optional<User> current = Auth::auth().currentUser())
                    uid = current->uid();
            }
            accountCreated(form, uid);
        },
        this);
}

void RegistrarViewController::accountCreated(const Form &form, const QString &uid)
{
    // The initials are the prefix until the claim answers, which keeps them or lengthens them when
    // another technician holds them; no folio is made with them meanwhile.
    const QString initials = folioPrefix(form.nombre, form.apellido);
    qCDebug(lcShell) << "Prefix" << initials;
    TechnicianIdentity::setPrefix(initials);

    // Arms settle for this registration: with announced_ false it may announce once more.
    form_ = form;
    uid_ = uid;
    announced_ = false;
    // Example: an empty uid gives record Failed and mail Done, so settle shows the failure alert
    // at once and no mail is asked for.
    if (uid.isEmpty()) {
        qCWarning(lcShell) << "registration: no user identifier, the record is not written";
        record_ = Step::Failed;
        mail_ = Step::Done;
        settle();
        return;
    }
    record_ = Step::Pending;
    mail_ = Step::Pending;
    // The claim and the record are kept on the device until written, and go on when this screen
    // has gone (a registration announced while the connection was away) or the application closed.
    PendingRegistration &pending = PendingRegistration::instance();
    // UniqueConnection stops a retry through the earlier-account path from connecting the same
    // slots again, which would run recordWritten or recordFailed twice for one signal.
    connect(&pending, &PendingRegistration::recorded, this, &RegistrarViewController::recordWritten,
        Qt::UniqueConnection);
    connect(&pending, &PendingRegistration::failed, this, &RegistrarViewController::recordFailed,
        Qt::UniqueConnection);
    pending.write(uid, form.email, form.nombre, form.apellido);
    // The mail goes out alongside the record write; its answer sets only mail_, and settle decides
    // whether both have gone far enough.
    Auth::auth().sendEmailVerification(
        [this](const CloudError &error) {
            if (error)
                qCDebug(lcShell) << "verification mail failed with code" << error.code;
            mail_ = error ? Step::Failed : Step::Done;
            settle();
        },
        this);
}

void RegistrarViewController::recordWritten(const QString &uid)
{
    // PendingRegistration may report on other identifiers or after the outcome is known; only the
    // current registration's record, while still pending, is taken.
    if (uid != uid_ || record_ != Step::Pending)
        return;
    qCDebug(lcShell) << "success";
    record_ = Step::Done;
    settle();
}

void RegistrarViewController::recordFailed(const QString &uid)
{
    if (uid != uid_ || record_ != Step::Pending)
        return;
    qCDebug(lcShell) << "error";
    record_ = Step::Failed;
    settle();
}

// Called by every step and by connectivity changes; once announced_ is set, all later calls return
// at once. Example: mail Done and record Pending while online waits; airplane mode then comes on,
// the connectivity signal calls settle, isConnected is false, and the success alert shows with the
// write still queued.
void RegistrarViewController::settle()
{
    if (announced_)
        return;
    // A failed record takes priority over the mail, whatever mail_ holds. The identifier is kept
    // so that the next press rewrites the record for this account.
    if (record_ == Step::Failed) {
        announced_ = true;
        unrecordedUid_ = uid_;
        setRegistering(false);
        showAlert(this, QStringLiteral("Error al registrar"),
            QStringLiteral("No se pudo guardar tu perfil. Inténtalo de nuevo."), QStringLiteral("cancel"),
            { closingAction() });
        return;
    }
    if (mail_ == Step::Pending)
        return;
    // A write waiting for the connection is not a failure: it goes out when the connection is
    // back, so the registration need not wait for it. Online, it is waited for.
    if (record_ == Step::Pending && Database::database().isConnected())
        return;
    announce();
}

void RegistrarViewController::announce()
{
    // Set first, so record or connectivity signals that reach settle later do nothing; the saved
    // identifier is dropped because the account no longer needs its record rewritten.
    announced_ = true;
    unrecordedUid_.clear();
    setRegistering(false);
    // A failed mail still counts as a made account; the alert offers only the way to the profile.
    if (mail_ == Step::Failed) {
        showAlert(this, QStringLiteral("Error"),
            QStringLiteral("No se pudo enviar el correo de verificacion. Intentelo de nuevo más tarde."),
            QStringLiteral("Check_256"), { { QStringLiteral("OK"), [this] {
                                                qCDebug(lcShell) << "Capture action OK";
                                                performSegue(profileSegue, this);
                                            } } });
        return;
    }
    // Both choices save the typed identity on the device before leaving, one to the signature pad
    // and the other to the profile.
    showAlert(this, QStringLiteral("Verifica tu correo"),
        QStringLiteral("Hemos enviado un correo a ") + form_.email
            + QStringLiteral(" para verificar tu cuenta."),
        QStringLiteral("Check_256"),
        { { QStringLiteral("Registrar firma"),
              [this] {
                  qCDebug(lcShell) << "Capture action OK";
                  storeIdentity();
                  performSegue(signatureSegue, this);
              } },
            { QStringLiteral("Omitir"), [this] {
                 qCDebug(lcShell) << "Capture action OK";
                 storeIdentity();
                 performSegue(profileSegue, this);
             } } });
}

void RegistrarViewController::storeIdentity()
{
    // Uses the values saved in form_ when the account was made, not the form's current text, which
    // may have been edited since.
    TechnicianIdentity::setEmail(form_.email);
    TechnicianIdentity::setName(form_.nombre);
    TechnicianIdentity::setApellido(form_.apellido);
}
