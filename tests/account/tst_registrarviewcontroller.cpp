/*
 * Drives the registration screen, reached through sign-in's register button, by typing into the
 * five fields of its embedded scrolling form key by key. Each test then checks what the Auth seam,
 * the hosted tree store and the device's technician identity keys hold. Hosted data is read and
 * written through a separate TreeStore on Paths::hostedDir(), so tests can plant other
 * technicians' records and prefix claims and inspect the results. The Auth and Database seams
 * count, hold, release and fail requests, which lets a test stop a registration at a chosen step.
 * restart rebuilds the App from stored state only, to check how a cut-short registration completes
 * at the next launch.
 */
#include "NuvTest.h"

#include "ShellScreens.h"
#include "account/PerfilViewController.h"
#include "account/RegisterScrollViewController.h"
#include "account/RegistrarViewController.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/FolioNumbering.h"
#include "shell/menu/SideViewController.h"
#include "technician/PendingRegistration.h"
#include "technician/TechnicianIdentity.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace shelltest;

namespace {

// makeAccount is not called with these credentials except in tests that need the address already
// taken; registration creates this account.
const QString email = QStringLiteral("elida.soto@taller.mx");
const QString password = QStringLiteral("secreto-1");

// The defaults form a complete, valid registration; rows copy it and change one field. The default
// first name and surname upper-case to the initials ÉS, the prefix most rows expect.
struct Typed
{
    QString nombre = QStringLiteral("Élida");
    QString apellido = QStringLiteral("soto");
    QString correo = email;
    QString pass = password;
    QString confirm = password;
};

// What the hosted service holds, read from its own file as another device would.
QVariant hosted(const QString &path)
{
    // A fresh store is opened on each call, so every read sees what is on disk at that moment.
    TreeStore store;
    // open's result is treated as failure when true. A marker string is then returned, so any
    // comparison fails instead of matching an invalid QVariant.
    if (store.open(Paths::hostedDir()))
        return QStringLiteral("<unreadable>");
    return store.value(path);
}

// What another device or an earlier version left in the hosted service.
bool putHosted(const QString &path, const QVariant &value)
{
    TreeStore store;
    // Both open and set report failure as a true result, so this returns true only when both
    // succeed.
    return !store.open(Paths::hostedDir()) && !store.set(path, value);
}

int accountCount()
{
    // Counts the accounts in the hosted account store; tests use it to prove that no extra account
    // was made.
    return int(AccountStore(Paths::hostedDir()).all().size());
}

} // namespace

// Lets Typed be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Typed)

class TestRegistrarViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<App> app;
    RegistrarViewController *screen = nullptr;
    // The embedded form that holds the fields. It is taken from the registration screen once that
    // screen has set it, and cleared with screen.
    RegisterScrollViewController *form = nullptr;

    // Registration as a person reaches it: the side menu's profile row, then "Crear cuenta".
    bool openRegistration()
    {
        // Each step returns false on failure, so callers' QVERIFY stops the test at once.
        app = std::make_unique<App>();
        auto *rear = qobject_cast<NavigationController *>(app->reveal->rearViewController());
        auto *side = qobject_cast<SideViewController *>(rear->topViewController());
        side->loadViewIfNeeded();
        side->openProfile();
        auto *signIn = app->waitFor<PerfilViewController>();
        if (!signIn)
            return false;
        QTest::mouseClick(signIn->findChild<QPushButton *>(QStringLiteral("registerButton")), Qt::LeftButton);
        screen = app->waitFor<RegistrarViewController>();
        if (!screen)
            return false;
        (void)QTest::qWaitFor([&] { return !screen->infoRegisterRefferenceVC.isNull(); });
        form = screen->infoRegisterRefferenceVC;
        return form != nullptr;
    }

    void type(const Typed &t)
    {
        // The fields are listed in the same order as their tags, 1 to 5.
        const QList<QPair<FloatingLabelTextField *, QString>> fields { { form->NombreTextfield, t.nombre },
            { form->ApellidoTextfield, t.apellido }, { form->CorreoTextfield, t.correo },
            { form->passTextfield, t.pass }, { form->ConfirmPassTxfield, t.confirm } };
        // The key code is the upper-cased character and the text is the character itself. A
        // decomposed accent (U+0301) therefore arrives as a key of its own after its letter.
        for (const auto &[field, text] : fields) {
            field->clear();
            // Each character as a key of its own, a combining accent included (as a keyboard that
            // types accents after their letter sends them).
            for (const QChar c : text)
                QTest::sendKeyEvent(
                    QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }

    QPushButton *registerButton()
    {
        return screen->findChild<QPushButton *>(QStringLiteral("registerButton"));
    }
    void pressRegister() { QTest::mouseClick(registerButton(), Qt::LeftButton); }

    // Gives "/Users/" plus the signed-in user's uid, or an empty path when nobody is signed in.
    QString userPath() const
    {
        const auto user = Auth::auth().currentUser();
        return user ? QStringLiteral("/Users/") + user->uid() : QString();
    }

    // The application closed and started again: nothing of the process before stays but what it
    // stored (user defaults, session, hosted data), and the launch runs as at every start.
    void restart(bool online)
    {
        // Pointers are cleared before the App is destroyed. Database, Auth and user defaults are
        // reset or reloaded so only stored state survives. Connectivity is set before the new App
        // is built, so its launch sees it.
        screen = nullptr;
        form = nullptr;
        app.reset();
        Database::resetForTests();
        Auth::resetForTests();
        UserDefaults::standard().reload();
        Connectivity::instance().setAirplaneMode(!online);
        app = std::make_unique<App>(registerShellScreens, true);
    }

    // The alert shown after a successful registration, offering the signature pad or skipping to
    // the profile.
    QString verifyAlert(const QString &address = email) const
    {
        return QStringLiteral("Verifica tu correo|Hemos enviado un correo a ") + address
            + QStringLiteral(" para verificar tu cuenta.|Check_256|Registrar firma,Omitir");
    }

private Q_SLOTS:
    void init()
    {
        freshDevice();
        Auth::seam().reset();
        Database::seam().reset();
    }

    void cleanup()
    {
        screen = nullptr;
        form = nullptr;
        app.reset();
        Auth::seam().reset();
        Database::seam().reset();
        Connectivity::instance().setAirplaneMode(false);
    }

    // Tags run 1 to 5 in field order, and both password fields hide their text.
    void formFieldsAreTaggedInOrder()
    {
        QVERIFY(openRegistration());
        QCOMPARE(form->NombreTextfield->tag(), 1);
        QCOMPARE(form->ApellidoTextfield->tag(), 2);
        QCOMPARE(form->CorreoTextfield->tag(), 3);
        QCOMPARE(form->passTextfield->tag(), 4);
        QCOMPARE(form->ConfirmPassTxfield->tag(), 5);
        QVERIFY(form->passTextfield->isSecureTextEntry() && form->ConfirmPassTxfield->isSecureTextEntry());
        QCOMPARE(app->delegate.orientationLock, 2u);
    }

    void successfulRegistration_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("next");
        QTest::newRow("Omitir: the profile") << QStringLiteral("Omitir") << QStringLiteral("Profile");
        QTest::newRow("Registrar firma: the pad")
            << QStringLiteral("Registrar firma") << QStringLiteral("TechnicianSignature");
    }

    void successfulRegistration()
    {
        QFETCH(QString, press);
        QFETCH(QString, next);
        QVERIFY(openRegistration());
        type(Typed());
        pressRegister();
        // The verification alert appears only after the account, the record and the mail all
        // succeed.
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(), verifyAlert());

        // The account is signed in, its record written with "Folio" "0" and the prefix from the
        // upper-case initials; the verification mail is out.
        const auto user = Auth::auth().currentUser();
        QVERIFY(user);
        QCOMPARE(user->email(), email);
        // Worked example: the first name's É and the surname's s upper-case to prefix ÉS, and the
        // folio counter starts at "0".
        const QVariantMap record { { QStringLiteral("Nombre"), QStringLiteral("Élida") },
            { QStringLiteral("Apellido"), QStringLiteral("soto") },
            { QStringLiteral("Folio"), QStringLiteral("0") },
            { QStringLiteral("Prefix"), QStringLiteral("ÉS") } };
        QCOMPARE(hosted(userPath()).toMap(), record);
        QCOMPARE(TechnicianIdentity::prefix(), std::optional<QString>(QStringLiteral("ÉS")));
        QCOMPARE(outboxCount(OutboxMail::Kind::Verify, email), 1);
        // The other identity keys wait for the technician's answer.
        QVERIFY(
            !TechnicianIdentity::name() && !TechnicianIdentity::apellido() && !TechnicianIdentity::email());
        // The button is enabled again while the alert waits.
        QVERIFY(registerButton()->isEnabled());

        // Either button stores the three keys. Omitir then brings Profile to the front, while
        // Registrar firma presents the signature screen over the registration.
        QVERIFY(alert()->pressButton(press));
        QCOMPARE(TechnicianIdentity::email(), std::optional<QString>(email));
        QCOMPARE(TechnicianIdentity::name(), std::optional<QString>(QStringLiteral("Élida")));
        QCOMPARE(TechnicianIdentity::apellido(), std::optional<QString>(QStringLiteral("soto")));
        if (next == QLatin1String("Profile")) {
            QTRY_COMPARE(app->front()->storyboardIdentifier(), next);
        } else {
            QTRY_VERIFY(screen->presentedViewController());
            QCOMPARE(screen->presentedViewController()->storyboardIdentifier(), next);
        }
    }

    // Other technicians hold the initials (registered before the index of prefixes, or claimed in
    // it): the new technician gets the initials followed by letters, in the record, on the device
    // and in the index, and nobody else's prefix changes. A prefix is letters only, in one form
    // whichever way its accents were typed or stored.
    void registrationBesideExistingPrefixes_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QStringList>("recorded"); // in other technicians' user records
        QTest::addColumn<QStringList>("claimed"); // in the index, by other technicians
        QTest::addColumn<QString>("prefix");
        const QString decomposedES = QStringLiteral("E\u0301S");
        Typed decomposed;
        decomposed.nombre = QStringLiteral("E\u0301lida");
        Typed digits;
        digits.nombre = QStringLiteral("1Élida");
        digits.apellido = QStringLiteral("2 soto");
        Typed noLetter;
        noLetter.nombre = QStringLiteral("1");
        noLetter.apellido = QStringLiteral("2-3");
        // A recorded prefix that differs from the initials leaves them free.
        QTest::newRow("initials free") << Typed() << QStringList { "JP" } << QStringList {} << "ÉS";
        // ÉS taken in a user record gives the first suffix, A.
        QTest::newRow("held by a technician registered before the index")
            << Typed() << QStringList { "ÉS" } << QStringList {} << "ÉSA";
        // With ÉS and ÉSA both claimed, the next free suffix is B.
        QTest::newRow("claimed in the index")
            << Typed() << QStringList {} << QStringList { "ÉS", "ÉSA" } << "ÉSB";
        // Record and index taken together: ÉSA recorded plus ÉS claimed gives ÉSB.
        QTest::newRow("some of each") << Typed() << QStringList { "ÉSA" } << QStringList { "ÉS" } << "ÉSB";
        // E followed by U+0301 counts as the same letter as composed É, so the recorded ÉS still
        // clashes.
        QTest::newRow("typed decomposed, held composed")
            << decomposed << QStringList { "ÉS" } << QStringList {} << "ÉSA";
        QTest::newRow("typed composed, recorded decomposed")
            << Typed() << QStringList { decomposedES } << QStringList {} << "ÉSA";
        QTest::newRow("typed composed, claimed decomposed")
            << Typed() << QStringList {} << QStringList { decomposedES } << "ÉSA";
        // Digits are skipped: from "1Élida" and "2 soto" the letters give ÉS, and the recorded
        // "12" does not clash.
        QTest::newRow("digits before the letters")
            << digits << QStringList { "12" } << QStringList {} << "ÉS";
        // With no letters the initials are empty; with "A" claimed, the prefix is "B".
        QTest::newRow("no letter at all") << noLetter << QStringList { "12" } << QStringList { "A" } << "B";
    }

    void registrationBesideExistingPrefixes()
    {
        QFETCH(Typed, typed);
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, claimed);
        QFETCH(QString, prefix);
        // Other technicians are written together as tecnico0, tecnico1 and so on under /Users,
        // each with its recorded prefix.
        QVariantMap others;
        for (int i = 0; i < recorded.size(); ++i)
            others.insert(QStringLiteral("tecnico%1").arg(i),
                QVariantMap { { QStringLiteral("Nombre"), QStringLiteral("Éric") },
                    { QStringLiteral("Folio"), QStringLiteral("12") },
                    { QStringLiteral("Prefix"), recorded.at(i) } });
        if (!others.isEmpty())
            QVERIFY(putHosted(QStringLiteral("/Users"), others));
        // Each claim is an index key under /Prefijos, whose value is "otro-" plus the prefix.
        for (const QString &held : claimed)
            QVERIFY(putHosted(QStringLiteral("/Prefijos/") + held, QStringLiteral("otro-") + held));

        QVERIFY(openRegistration());
        type(typed);
        pressRegister();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(), verifyAlert());
        const QString uid = Auth::auth().currentUser()->uid();
        QCOMPARE(hosted(userPath() + QStringLiteral("/Nombre")), QVariant(typed.nombre));
        QCOMPARE(hosted(userPath() + QStringLiteral("/Prefix")), QVariant(prefix));
        QCOMPARE(TechnicianIdentity::prefix(), std::optional<QString>(prefix));
        // The new prefix's index entry holds the new uid. The loops below prove that every planted
        // record and claim is unchanged.
        QCOMPARE(hosted(QStringLiteral("/Prefijos/") + prefix), QVariant(uid));
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            QCOMPARE(hosted(QStringLiteral("/Users/") + it.key()), it.value());
        for (const QString &held : claimed)
            QCOMPARE(hosted(QStringLiteral("/Prefijos/") + held), QVariant(QStringLiteral("otro-") + held));
    }

    void creationErrors_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<int>("injected");
        QTest::addColumn<QString>("expected");
        // This address matches the account that creationErrors creates first, so the service
        // reports it as in use.
        Typed taken;
        taken.correo = QStringLiteral("ya.existe@taller.mx");
        QTest::newRow("17007 address in use")
            << taken << 0
            << QStringLiteral(
                   "Correo no válido|Ya existe una cuenta asociada a este correo electrónico|cancel|OK");
        QTest::newRow("17012 counts the same")
            << Typed() << int(CloudError::CredentialAlreadyInUse)
            << QStringLiteral(
                   "Correo no válido|Ya existe una cuenta asociada a este correo electrónico|cancel|OK");
        Typed malformed;
        malformed.correo = QStringLiteral("elida@");
        QTest::newRow("17008 malformed address")
            << malformed << 0 << QStringLiteral("Correo no válido|Verifica tu correo.|cancel|OK");
        Typed weak;
        // A three-character password is rejected by the service, not by the form, since a request
        // is still counted.
        weak.pass = weak.confirm = QStringLiteral("abc");
        QTest::newRow("17026 weak password")
            << weak << 0
            << QStringLiteral(
                   "Contraseña no válida|La contraseña debe tener al menos 6 caracteres.|cancel|OK");
        QTest::newRow("other codes show nothing") << Typed() << int(CloudError::NetworkError) << QString();
    }

    void creationErrors()
    {
        QFETCH(Typed, typed);
        QFETCH(int, injected);
        QFETCH(QString, expected);
        // This existing account is why accountCount stays 1 when no new account is made.
        QVERIFY(!makeAccount(QStringLiteral("ya.existe@taller.mx"), password, false).isEmpty());
        QVERIFY(openRegistration());
        if (injected)
            Auth::seam().failNext(CloudError::make(injected, QStringLiteral("injected")));
        type(typed);
        const int callsBefore = Auth::seam().calls();
        pressRegister();
        QTRY_COMPARE(Auth::seam().calls(), callsBefore + 1);
        QTRY_VERIFY(registerButton()->isEnabled());
        QCOMPARE(alertSummary(), expected);
        // Nothing of a technician was made, and the form keeps what was typed.
        QCOMPARE(accountCount(), 1);
        QVERIFY(!Auth::auth().currentUser());
        QVERIFY(!TechnicianIdentity::prefix());
        // /Users is entirely absent, so not even a partial record was written.
        QVERIFY(!hosted(QStringLiteral("/Users")).isValid());
        QCOMPARE(form->CorreoTextfield->text(), typed.correo);
        QCOMPARE(form->passTextfield->text(), typed.pass);
    }

    void stopsBeforeAnyRequest_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("expected");
        // The same incomplete-fields alert is expected whichever one field is left empty.
        const QString incomplete = QStringLiteral("Información incompleta|Existen campos vacíos.|cancel|OK");
        QTest::newRow("offline")
            << Typed() << true
            << QStringLiteral("Dispositivo sin conexión|Comprueba conexión a internet.|conexion_nube|OK");
        Typed t;
        t.nombre.clear();
        QTest::newRow("no first name") << t << false << incomplete;
        t = Typed();
        t.apellido.clear();
        QTest::newRow("no surname") << t << false << incomplete;
        t = Typed();
        t.correo.clear();
        QTest::newRow("no address") << t << false << incomplete;
        t = Typed();
        t.pass.clear();
        QTest::newRow("no password") << t << false << incomplete;
        t = Typed();
        t.confirm.clear();
        QTest::newRow("no confirmation") << t << false << incomplete;
        t = Typed();
        t.confirm = QStringLiteral("secreto-2");
        // Mismatched passwords stop the press with no alert and no request.
        QTest::newRow("passwords differ: silent") << t << false << QString();
    }

    void stopsBeforeAnyRequest()
    {
        QFETCH(Typed, typed);
        QFETCH(bool, offline);
        QFETCH(QString, expected);
        QVERIFY(openRegistration());
        type(typed);
        // Airplane mode is set after typing, so only the press meets the missing connection.
        Connectivity::instance().setAirplaneMode(offline);
        pressRegister();
        if (!expected.isEmpty())
            QTRY_VERIFY(alert());
        QTRY_VERIFY(registerButton()->isEnabled());
        QCOMPARE(alertSummary(), expected);
        // init reset the seam, so zero means no request of any kind was made.
        QCOMPARE(Auth::seam().calls(), 0);
        QCOMPARE(accountCount(), 0);
    }

    void differentPasswordsShowTheRedCross()
    {
        QVERIFY(openRegistration());
        Typed t;
        // The confirmation is the password without its last character. Typing that character
        // afterwards turns the cross into the check mark.
        t.confirm = QStringLiteral("secreto-");
        type(t);
        QCOMPARE(form->ConfirmPassTxfield->iconName(), QStringLiteral("Cross"));
        QCOMPARE(form->ConfirmPassTxfield->selectedLineColor(), platform::Theme::error());
        QTest::keyClicks(form->ConfirmPassTxfield, QStringLiteral("1"));
        QCOMPARE(form->ConfirmPassTxfield->iconName(), QStringLiteral("Correct1"));
        QCOMPARE(form->ConfirmPassTxfield->selectedLineColor(), platform::Theme::success());

        // Erasing the confirmation leaves the red cross, even with no password at all.
        form->passTextfield->clear();
        // EraseConfirm empties the confirmation, shows the cross and scrolls the form to 200.
        form->EraseConfirm();
        QCOMPARE(form->ConfirmPassTxfield->text(), QString());
        QCOMPARE(form->ConfirmPassTxfield->iconName(), QStringLiteral("Cross"));
        QCOMPARE(form->ConfirmPassTxfield->selectedLineColor(), platform::Theme::error());
        QCOMPARE(form->ScScroll->verticalScrollBar()->value(), 200);
    }

    // The confirmation's text (its placeholder first) stands in line with the fields above it, while
    // its icon is empty and once the icon shows whether the passwords match.
    void confirmationLinesUpWithTheFieldsAbove()
    {
        QVERIFY(openRegistration());
        // Where a field's text starts, in the card.
        const auto textLeft = [this](FloatingLabelTextField *field) {
            // ImCursorRectangle is in the field's own coordinates; mapping it into the form's
            // background puts all fields on one axis.
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return field->mapTo(form->Background, cursor.topLeft()).x();
        };
        const int left = textLeft(form->NombreTextfield);
        for (FloatingLabelTextField *field :
            { form->ApellidoTextfield.data(), form->CorreoTextfield.data(), form->passTextfield.data() })
            QCOMPARE(textLeft(field), left);
        // The confirmation starts with no icon; its text must line up both before and after the
        // cross appears.
        QVERIFY(form->ConfirmPassTxfield->iconName().isEmpty());
        QCOMPARE(textLeft(form->ConfirmPassTxfield), left);
        form->EraseConfirm();
        QCOMPARE(form->ConfirmPassTxfield->iconName(), QStringLiteral("Cross"));
        QCOMPARE(textLeft(form->ConfirmPassTxfield), left);
    }

    void returnFromTheAddressMovesOnAndScrolls()
    {
        QVERIFY(openRegistration());
        app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->window.get()));
        // Only Return from the address field scrolls (to 200); Return from the first name leaves
        // the form at 0.
        QCOMPARE(form->ScScroll->verticalScrollBar()->value(), 0);
        form->NombreTextfield->setFocus();
        QTest::keyClick(form->NombreTextfield, Qt::Key_Return);
        QTRY_VERIFY(form->ApellidoTextfield->hasFocus());
        QCOMPARE(form->ScScroll->verticalScrollBar()->value(), 0);
        form->CorreoTextfield->setFocus();
        QTest::keyClick(form->CorreoTextfield, Qt::Key_Return);
        QTRY_VERIFY(form->passTextfield->hasFocus());
        QCOMPARE(form->ScScroll->verticalScrollBar()->value(), 200);
        form->ConfirmPassTxfield->setFocus();
        // Return on the confirmation, the last field, drops focus instead of moving it on.
        QTest::keyClick(form->ConfirmPassTxfield, Qt::Key_Return);
        QTRY_VERIFY(!form->ConfirmPassTxfield->hasFocus());
    }

    // Once the confirmation's editing ends, whichever way, what is typed next lands in no field:
    // neither back in the form nor in a field of the screen that follows.
    void typingAfterTheConfirmationLandsNowhere_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("return key on the confirmation") << "return";
        QTest::newRow("registered while typing, on to the profile") << "Omitir";
        QTest::newRow("registered while typing, on to the signature pad") << "Registrar firma";
    }
    void typingAfterTheConfirmationLandsNowhere()
    {
        QFETCH(QString, road);
        QVERIFY(openRegistration());
        QWidget *window = app->window.get();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Typed typed;
        // The last character is kept back and typed at focus after the click, so the confirmation
        // is the last field edited.
        typed.confirm.chop(1);
        type(typed);
        QTest::mouseClick(form->ConfirmPassTxfield, Qt::LeftButton);
        QTRY_VERIFY(form->ConfirmPassTxfield->hasFocus());
        nuvtest::typeAtFocus(window, password.right(1));
        if (road == QLatin1String("return")) {
            nuvtest::pressAtFocus(window, Qt::Key_Return);
        } else {
            pressRegister();
            QTRY_COMPARE(alertSummary(), verifyAlert());
            // The next screen covers the registration, or takes its place and ends it.
            const QPointer<ViewController> registration(screen);
            QVERIFY(alert()->pressButton(road));
            QTRY_VERIFY(!registration
                || registration->appearanceState() == ViewController::AppearanceState::Disappeared);
            // Cleared because the screen and its form may no longer exist.
            screen = nullptr;
            form = nullptr;
        }
        nuvtest::typeAtFocus(window, QStringLiteral("xyz"));
        for (QLineEdit *field : window->findChildren<QLineEdit *>())
            QVERIFY2(!field->text().contains(QLatin1String("xyz")), qPrintable(field->objectName()));
    }

    void aFailedRecordWriteIsToldAndTheNextPressWritesIt()
    {
        QVERIFY(openRegistration());
        type(Typed());
        // Only the record write fails; the account itself is created.
        Database::seam().failNext(CloudError::make(CloudError::WriteFailed, QStringLiteral("injected")));
        pressRegister();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(),
            QStringLiteral("Error al registrar|No se pudo guardar tu perfil. Inténtalo de nuevo.|cancel|OK"));
        QVERIFY(registerButton()->isEnabled());
        // No record, yet one account: the failure comes after account creation.
        QVERIFY(!hosted(userPath()).isValid());
        QCOMPARE(accountCount(), 1);
        QVERIFY(alert()->pressButton(QStringLiteral("OK")));
        QTRY_VERIFY(!alert());
        QCOMPARE(app->front(), static_cast<ViewController *>(screen));

        // Trying again writes the record of the account just made, not a second account.
        pressRegister();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(), verifyAlert());
        QCOMPARE(accountCount(), 1);
        QCOMPARE(hosted(userPath() + QStringLiteral("/Folio")), QVariant(QStringLiteral("0")));
        QCOMPARE(hosted(userPath() + QStringLiteral("/Prefix")), QVariant(QStringLiteral("ÉS")));
    }

    void aRecordWaitingForTheConnectionIsNoFailure()
    {
        QVERIFY(openRegistration());
        type(Typed());
        // Holding the account request lets the connection be cut between its creation and its
        // answer.
        Auth::seam().setHolding(true);
        pressRegister();
        QTRY_COMPARE(Auth::seam().heldCount(), 1);
        // The connection goes right after the account was made: the record waits in the queue and
        // the verification mail fails.
        Connectivity::instance().setAirplaneMode(true);
        Auth::seam().setHolding(false);
        Auth::seam().release();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(),
            QStringLiteral("Error|No se pudo enviar el correo de verificacion. Intentelo de nuevo más "
                           "tarde.|Check_256|OK"));
        // The record write waits offline, but the prefix is already stored on the device.
        QVERIFY(!hosted(userPath()).isValid());
        // The identity keys are left to the profile on this path.
        QVERIFY(!TechnicianIdentity::email() && !TechnicianIdentity::name());
        QCOMPARE(TechnicianIdentity::prefix(), std::optional<QString>(QStringLiteral("ÉS")));
        QVERIFY(alert()->pressButton(QStringLiteral("OK")));
        QTRY_COMPARE(app->front()->storyboardIdentifier(), QStringLiteral("Profile"));

        // Once the connection is back, the queued record write lands without any further press.
        Connectivity::instance().setAirplaneMode(false);
        QTRY_COMPARE(hosted(userPath() + QStringLiteral("/Folio")), QVariant(QStringLiteral("0")));
    }

    // A registration cut short, whenever it is cut, ends at a later start with one prefix for the
    // technician, claimed beside what other technicians took meanwhile, and the record written with
    // it; until then no folio is made with the initials.
    void aRegistrationCutShortIsCompletedAtTheNextStart_data()
    {
        QTest::addColumn<QString>("cut"); // what the registration had reached when the application closed
        QTest::addColumn<bool>("startOnline");
        QTest::addColumn<bool>("initialsTaken"); // by another technician while the application was closed
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("folio"); // of the first sheet
        // Each row stops the registration at a later step. initialsTaken lets another technician
        // take ÉS meanwhile, pushing this one to ÉSA and its first folio to ÉSA0001.
        QTest::newRow("the connection lost before the claim") << "connection lost" << false << true << "ÉSA"
                                                              << "ÉSA0001";
        QTest::newRow("the account made, the screen not told yet") << "account made" << true << true << "ÉSA"
                                                                   << "ÉSA0001";
        QTest::newRow("the prefix claimed, the record not written")
            << "prefix claimed" << false << false << "ÉS"
            << "ÉS0001";
        // Meanwhile another device of the technician moved the counter: it is kept.
        QTest::newRow("the record written, the answer not heard")
            << "record written" << false << false << "ÉS"
            << "ÉS0008";
    }

    void aRegistrationCutShortIsCompletedAtTheNextStart()
    {
        QFETCH(QString, cut);
        QFETCH(bool, startOnline);
        QFETCH(bool, initialsTaken);
        QFETCH(QString, prefix);
        QFETCH(QString, folio);
        QVERIFY(openRegistration());
        type(Typed());
        // The first two cuts hold the account request. The other two hold a Database write, which
        // comes after the prefix claim has landed.
        if (cut == QLatin1String("connection lost") || cut == QLatin1String("account made")) {
            Auth::seam().setHolding(true);
            pressRegister();
            QTRY_COMPARE(Auth::seam().heldCount(), 1);
            if (cut == QLatin1String("connection lost")) {
                Connectivity::instance().setAirplaneMode(true);
                Auth::seam().setHolding(false);
                Auth::seam().release();
                QTRY_VERIFY(alert());
            }
        } else {
            Database::seam().setHolding(true);
            pressRegister();
            QTRY_COMPARE(Database::seam().heldCount(), 1);
            // Releasing the held write lets the record land. The wait then also needs a later
            // write held again, so the cut still leaves a write unanswered.
            if (cut == QLatin1String("record written")) {
                Database::seam().release();
                QTRY_VERIFY(hosted(userPath() + QStringLiteral("/Prefix")).isValid()
                    && Database::seam().heldCount() == 1);
            }
        }
        // Where the registration stands when the application closes.
        const QString uid = Auth::auth().currentUser()->uid();
        const bool claimed = cut == QLatin1String("prefix claimed") || cut == QLatin1String("record written");
        // Checks where the registration stands at close: a claim exists only for the last two
        // cuts, and a record only for the last.
        QCOMPARE(hosted(QStringLiteral("/Prefijos/ÉS")), claimed ? QVariant(uid) : QVariant());
        QCOMPARE(hosted(userPath() + QStringLiteral("/Prefix")),
            cut == QLatin1String("record written") ? QVariant(QStringLiteral("ÉS")) : QVariant());
        if (initialsTaken) {
            // Another technician with the same initials registers while this one is closed.
            QVERIFY(putHosted(QStringLiteral("/Users/otro"),
                QVariantMap { { QStringLiteral("Nombre"), QStringLiteral("Érica") },
                    { QStringLiteral("Apellido"), QStringLiteral("Sáenz") },
                    { QStringLiteral("Folio"), QStringLiteral("12") },
                    { QStringLiteral("Prefix"), QStringLiteral("ÉS") } }));
            // The claim is overwritten with the other technician's key, so the resumed
            // registration must pick ÉSA.
            QVERIFY(putHosted(QStringLiteral("/Prefijos/ÉS"), QStringLiteral("otro")));
        }
        // The counter moved to 7 by another device must be kept, so the first sheet gets ÉS0008
        // instead of ÉS0001.
        if (cut == QLatin1String("record written"))
            QVERIFY(putHosted(userPath() + QStringLiteral("/Folio"), QStringLiteral("7")));

        // Starts again with only stored state; the session keeps the same user.
        restart(startOnline);
        QCOMPARE(Auth::auth().currentUser()->uid(), uid);
        // Online, the start itself completes the registration.
        if (startOnline)
            QTRY_COMPARE(hosted(userPath() + QStringLiteral("/Prefix")), QVariant(prefix));
        // Offline, the sheet a technician opens meanwhile gets no folio, and is told why.
        QObject preview;
        // Parented to a local object, so the numbering object is destroyed when the test ends.
        auto *numbering = new FolioNumbering(Database::database().reference(), &preview);
        QSignalSpy refused(numbering, &FolioNumbering::folioRefused);
        // Asks for a folio with the stored prefix, or an empty one if none is stored.
        numbering->number(TechnicianIdentity::prefix().value_or(QString()), {});
        // Offline, the refusal comes exactly once with its message and no folio. Reconnecting then
        // lets completion and numbering go on.
        if (!startOnline) {
            QTRY_COMPARE(refused.size(), 1);
            QCOMPARE(refused.first().first().toString(),
                QStringLiteral("El prefijo de folios de tu cuenta aún no está confirmado. La hoja se "
                               "numerará en cuanto el dispositivo tenga conexión."));
            QVERIFY(numbering->assignment().FolioDef.isEmpty());
            Connectivity::instance().setAirplaneMode(false);
        }
        QTRY_COMPARE(numbering->assignment().FolioDef, folio);
        // A folio is refused only when the launch is offline.
        QCOMPARE(refused.size(), startOnline ? 0 : 1);

        const QVariantMap record { { QStringLiteral("Nombre"), QStringLiteral("Élida") },
            { QStringLiteral("Apellido"), QStringLiteral("soto") },
            { QStringLiteral("Folio"),
                cut == QLatin1String("record written") ? QStringLiteral("7") : QStringLiteral("0") },
            { QStringLiteral("Prefix"), prefix } };
        QCOMPARE(hosted(userPath()).toMap(), record);
        QCOMPARE(TechnicianIdentity::prefix(), std::optional<QString>(prefix));
        // The pending-registration key is gone once completion finishes.
        QVERIFY(!UserDefaults::standard().contains(PendingRegistration::Key));
        // One claim for the technician, and the other technician's left as it was.
        const QVariantMap index = hosted(QStringLiteral("/Prefijos")).toMap();
        // Exactly one index key points at this uid.
        QCOMPARE(index.keys(uid), QStringList { prefix });
        if (initialsTaken)
            QCOMPARE(index.value(QStringLiteral("ÉS")), QVariant(QStringLiteral("otro")));
    }

    void aSecondPressWhileRegisteringSendsNothing()
    {
        QVERIFY(openRegistration());
        type(Typed());
        Auth::seam().setHolding(true);
        pressRegister();
        QTRY_COMPARE(Auth::seam().heldCount(), 1);
        // The held request keeps the button disabled while the three further presses are tried.
        QVERIFY(!registerButton()->isEnabled());
        pressRegister();
        registerButton()->click();
        screen->RegistrarseBtn();
        for (int n = 0; n < 10; ++n)
            QCoreApplication::processEvents();
        // init reset the seam, so 1 is the single held request; the mouse click, click() and
        // direct RegistrarseBtn call added none.
        QCOMPARE(Auth::seam().calls(), 1);
        Auth::seam().setHolding(false);
        Auth::seam().release();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(), verifyAlert());
        // Releasing the held request completes the one registration, and still only one account
        // exists.
        QCOMPARE(accountCount(), 1);
    }
};

NUV_TEST_MAIN(TestRegistrarViewController)
#include "tst_registrarviewcontroller.moc"
