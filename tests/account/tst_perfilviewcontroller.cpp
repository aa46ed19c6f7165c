/*
 * Drives the sign-in screen through a full App, as a person reaches it from the side menu, by
 * typing into its two floating-label fields and clicking its buttons with QTest. Each test then
 * checks the alert shown, the Auth seam's call count, focus, and which screen is in front. The
 * seam's counter shows whether a press reached the account service, and alertSummary gives the
 * alert as title|message|icon|buttons, or empty when none shows. init and cleanup reset the seam,
 * the device and airplane mode, so no test inherits another's state.
 */
#include "NuvTest.h"

#include "ShellScreens.h"
#include "account/PerfilViewController.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/StyledButton.h"
#include "shell/menu/SideViewController.h"

#include <QPushButton>
#include <QToolButton>

using namespace shelltest;

namespace {
// Most tests create the account with these credentials through makeAccount; rows that type other
// values expect the service to reject them.
const QString email = QStringLiteral("ana.soto@taller.mx");
const QString password = QStringLiteral("secreto-1");
} // namespace

class TestPerfilViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<App> app;
    // Set by each test from openSignIn and cleared in cleanup before the App is destroyed, so it
    // never points at a deleted widget.
    PerfilViewController *screen = nullptr;

    // Sign-in as a person reaches it: the side menu's profile row with nobody signed in.
    PerfilViewController *openSignIn()
    {
        // Each call replaces any earlier App. The side menu is the top of the reveal controller's
        // rear navigation stack, and its view is loaded before openProfile is called. waitFor's
        // result is checked by every caller with QVERIFY.
        app = std::make_unique<App>();
        auto *rear = qobject_cast<NavigationController *>(app->reveal->rearViewController());
        auto *side = qobject_cast<SideViewController *>(rear->topViewController());
        side->loadViewIfNeeded();
        side->openProfile();
        return app->waitFor<PerfilViewController>();
    }

    // Each field is cleared first, so a call replaces earlier text. keyClicks sends real key
    // events, so the fields' editing handlers run as they would with a keyboard.
    void fill(const QString &address, const QString &pass)
    {
        screen->EmailTextfield->clear();
        QTest::keyClicks(screen->EmailTextfield, address);
        screen->PasswordTextfield->clear();
        QTest::keyClicks(screen->PasswordTextfield, pass);
    }

    // Looks the button up by object name; the result is null if no button on the screen has that
    // name.
    QPushButton *button(const char *name) { return screen->findChild<QPushButton *>(QLatin1String(name)); }

    void pressLogin() { QTest::mouseClick(button("loginButton"), Qt::LeftButton); }

    // True only once the Profile screen has finished appearing, so QTRY_VERIFY waits for the
    // transition to end, not just to start.
    bool onProfile() const
    {
        return app->front()->storyboardIdentifier() == QLatin1String("Profile")
            && app->front()->appearanceState() == ViewController::AppearanceState::Appeared;
    }

private Q_SLOTS:
    // Runs before every row of every test.
    void init()
    {
        freshDevice();
        Auth::seam().reset();
    }

    void cleanup()
    {
        screen = nullptr;
        app.reset();
        Auth::seam().reset();
        // Several tests leave airplane mode on, so it is turned off here for the next test.
        Connectivity::instance().setAirplaneMode(false);
    }

    void screenIsACardOfTwoTaggedFieldsLockedToPortrait()
    {
        // Starting in landscape makes the later portrait check show that the screen forces the
        // orientation. The device is put back to portrait at the end.
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        screen = openSignIn();
        QVERIFY(screen);
        QCOMPARE(screen->EmailTextfield->tag(), 0);
        QCOMPARE(screen->PasswordTextfield->tag(), 1);
        QVERIFY(screen->PasswordTextfield->isSecureTextEntry());
        QCOMPARE(screen->LoginView->objectName(), QStringLiteral("LoginView"));
        QVERIFY(screen->EmailTextfield->parentWidget() == screen->LoginView);
        // The lock value 2, and the reveal controller's delegate being this screen, are both
        // expected from opening the screen.
        QCOMPARE(app->delegate.orientationLock, 2u);
        QCOMPARE(app->window->interfaceOrientation(), InterfaceOrientation::Portrait);
        QCOMPARE(app->reveal->delegate(), static_cast<RevealControllerDelegate *>(screen));
        Device::current().setOrientation(DeviceOrientation::Portrait);
    }

    void signInErrorsShowTheirAlert_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<int>("injected");
        QTest::addColumn<QString>("expected");
        // In the first three rows the service itself rejects the typed values (injected 0). Only
        // the last row injects an error through the seam.
        QTest::newRow("17011 no such account")
            << QStringLiteral("nadie@taller.mx") << password << 0
            << QStringLiteral("Correo no válido|El correo no esta asociado a ninguna "
                              "cuenta.|cancel|OK");
        QTest::newRow("17009 wrong password")
            << email << QStringLiteral("otra-clave") << 0
            << QStringLiteral("Contraseña incorrecta|Verifica tu contraseña.|cancel|OK");
        QTest::newRow("17008 malformed address") << QStringLiteral(
            "ana.soto@") << password << 0 << QStringLiteral("Correo no válido|Verifica tu correo.|cancel|OK");
        // An empty expected string means alertSummary must be empty, that is, no alert at all.
        QTest::newRow("any other code shows nothing")
            << email << password << int(CloudError::NetworkError) << QString();
    }

    void signInErrorsShowTheirAlert()
    {
        QFETCH(QString, address);
        QFETCH(QString, pass);
        QFETCH(int, injected);
        QFETCH(QString, expected);
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        // An injected value of 0 leaves the seam to answer normally.
        if (injected)
            Auth::seam().failNext(CloudError::make(injected, QStringLiteral("injected")));
        const int callsBefore = Auth::seam().calls();
        fill(address, pass);
        pressLogin();
        // Exactly one request is made. The button being enabled again marks that its answer was
        // handled.
        QTRY_COMPARE(Auth::seam().calls(), callsBefore + 1);
        QTRY_VERIFY(button("loginButton")->isEnabled());
        QCOMPARE(alertSummary(), expected);
        QVERIFY(!Auth::auth().currentUser());
        // Only rows that expect an alert dismiss one.
        if (alert()) {
            QVERIFY(alert()->pressButton(QStringLiteral("OK")));
            QTRY_VERIFY(!alert());
        }
        // The form keeps what was typed and the screen stays.
        QCOMPARE(screen->EmailTextfield->text(), address);
        QCOMPARE(app->front(), static_cast<ViewController *>(screen));
    }

    void offlineSignInNeverAsksTheAccounts()
    {
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        // Airplane mode is set after the screen is open, so the check that stops the request
        // happens at the press.
        Connectivity::instance().setAirplaneMode(true);
        const int callsBefore = Auth::seam().calls();
        fill(email, password);
        pressLogin();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(),
            QStringLiteral("No se pudo conectar|Verifica tu conexión a internet.|conexion_nube|OK"));
        // An unchanged count shows that the connectivity check stops the press before any request.
        QCOMPARE(Auth::seam().calls(), callsBefore);
        QVERIFY(button("loginButton")->isEnabled());
        QVERIFY(alert()->pressButton(QStringLiteral("OK")));
        QTRY_VERIFY(!alert());
    }

    void verifiedAccountGoesStraightToTheProfile()
    {
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        fill(email, password);
        pressLogin();
        QTRY_VERIFY(onProfile());
        QVERIFY(!alert());
        QCOMPARE(Auth::auth().currentUser()->email(), email);
    }

    void unverifiedAddressGetsTheReminder_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("networkGone");
        QTest::addColumn<int>("mailsSent");
        QTest::newRow("OK") << QStringLiteral("OK") << false << 0;
        QTest::newRow("Reenviar sends the mail again") << QStringLiteral("Reenviar") << false << 1;
        QTest::newRow("Reenviar without network") << QStringLiteral("Reenviar") << true << 0;
    }

    void unverifiedAddressGetsTheReminder()
    {
        QFETCH(QString, press);
        QFETCH(bool, networkGone);
        QFETCH(int, mailsSent);
        // The third argument false makes the account unverified; other tests pass true.
        QVERIFY(!makeAccount(email, password, false).isEmpty());
        const int mailsBefore = outboxCount(OutboxMail::Kind::Verify, email);
        screen = openSignIn();
        QVERIFY(screen);
        fill(email, password);
        pressLogin();
        QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(),
            QStringLiteral(
                "Verifica tu correo|Si no recibiste el correo de verificación presiona 'Reenviar'|problem|"
                "OK,Reenviar"));
        // The reminder does not sign the technician out.
        QVERIFY(Auth::auth().currentUser());
        // The network is cut after the reminder shows, so only the request behind the pressed
        // button meets it.
        if (networkGone)
            Connectivity::instance().setAirplaneMode(true);
        QVERIFY(alert()->pressButton(press));
        if (networkGone) {
            QTRY_VERIFY(alert());
            // With no network, the error alert holds the profile back until it is dismissed.
            QCOMPARE(alertSummary(), QStringLiteral("Error inesperado|Intentelo más tarde|Check_256|Ok"));
            QVERIFY(!onProfile());
            QVERIFY(alert()->pressButton(QStringLiteral("Ok")));
        }
        // Every row ends on the profile, still signed in. The mail difference is 1 only for a
        // resend with network; it is 0 for OK and for the failed resend.
        QTRY_VERIFY(onProfile());
        QVERIFY(Auth::auth().currentUser());
        QCOMPARE(outboxCount(OutboxMail::Kind::Verify, email) - mailsBefore, mailsSent);
    }

    void aSecondPressWhileSigningInSendsNothing()
    {
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        // Holding the request keeps it unanswered, so the button stays disabled while the three
        // further presses are tried.
        Auth::seam().setHolding(true);
        const int callsBefore = Auth::seam().calls();
        fill(email, password);
        pressLogin();
        QTRY_COMPARE(Auth::seam().calls(), callsBefore + 1);
        QTRY_COMPARE(Auth::seam().heldCount(), 1);
        QVERIFY(!button("loginButton")->isEnabled());
        // A mouse click, QPushButton::click and a direct call of the LoginBtn slot are all tried;
        // none of them may add a call.
        pressLogin();
        button("loginButton")->click();
        screen->LoginBtn();
        // Gives any queued handlers a chance to run before the count is compared.
        for (int n = 0; n < 10; ++n)
            QCoreApplication::processEvents();
        QCOMPARE(Auth::seam().calls(), callsBefore + 1);
        Auth::seam().setHolding(false);
        // Releasing the held request lets the first sign-in finish normally.
        Auth::seam().release();
        QTRY_VERIFY(onProfile());
    }

    void passwordReset_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("mails");
        // The address differs from the account's only in letter case. The alert names it as typed,
        // and the mail is counted under the account's address.
        QTest::newRow("sent: names the address as typed")
            << QStringLiteral("Ana.Soto@taller.mx")
            << QStringLiteral("Correo enviado a Ana.Soto@taller.mx|Echa un vistazo a tu bandeja de "
                              "entrada.|Check_256|OK")
            << 1;
        QTest::newRow("17008 malformed")
            << QStringLiteral("ana.soto@") << QStringLiteral("Correo no válido|Verifica tu correo.|cancel|OK")
            << 0;
        // Even an empty field makes one request (callsBefore + 1); the malformed-address alert
        // then follows.
        QTest::newRow("empty field: the client's 17008")
            << QString() << QStringLiteral("Correo no válido|Verifica tu correo.|cancel|OK") << 0;
        // An unknown address still makes one request, but shows no alert and sends no mail.
        QTest::newRow("17011 shows nothing") << QStringLiteral("nadie@taller.mx") << QString() << 0;
    }

    void passwordReset()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QFETCH(int, mails);
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        const int callsBefore = Auth::seam().calls();
        fill(address, QString());
        QTest::mouseClick(button("forgotPassButton"), Qt::LeftButton);
        QTRY_COMPARE(Auth::seam().calls(), callsBefore + 1);
        // Lets an alert appear before the comparison, so rows that expect none really check that
        // none came.
        QCoreApplication::processEvents();
        if (!expected.isEmpty())
            QTRY_VERIFY(alert());
        QCOMPARE(alertSummary(), expected);
        QCOMPARE(outboxCount(OutboxMail::Kind::Reset, email), mails);
    }

    void returnKeyWalksTheFieldsAndTheMenuClosesTheKeyboard()
    {
        screen = openSignIn();
        QVERIFY(screen);
        // The window must be active for setFocus and key focus to take effect.
        app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app->window.get()));
        screen->EmailTextfield->setFocus();
        QTRY_VERIFY(screen->EmailTextfield->hasFocus());
        // Return on the address field moves focus to the password field; Return on the password
        // field gives focus up.
        QTest::keyClick(screen->EmailTextfield, Qt::Key_Return);
        QTRY_VERIFY(screen->PasswordTextfield->hasFocus());
        QTest::keyClick(screen->PasswordTextfield, Qt::Key_Return);
        QTRY_VERIFY(!screen->PasswordTextfield->hasFocus());

        screen->EmailTextfield->setFocus();
        QTRY_VERIFY(screen->EmailTextfield->hasFocus());
        // Opening the side menu (front view moved Right) must also take focus away from the field.
        QTest::mouseClick(screen->menuButton.data(), Qt::LeftButton);
        QTRY_COMPARE(app->reveal->frontViewPosition(), FrontViewPosition::Right);
        QTRY_VERIFY(!screen->EmailTextfield->hasFocus());
    }

    // Once the password field's editing ends, whichever way, what is typed next lands in no field:
    // neither back in the sign-in form nor in a field of the screen that follows.
    void typingAfterThePasswordLandsNowhere_data()
    {
        // Each road is a different way the password field's editing ends before the stray typing.
        QTest::addColumn<QString>("road");
        QTest::newRow("return key on the password") << "return";
        QTest::newRow("sign-in pressed from the keyboard") << "keyboard";
        QTest::newRow("signed in, on the profile") << "signed in";
        QTest::newRow("on to the registration") << "register";
    }
    void typingAfterThePasswordLandsNowhere()
    {
        QFETCH(QString, road);
        QVERIFY(!makeAccount(email, password, true).isEmpty());
        screen = openSignIn();
        QVERIFY(screen);
        QWidget *window = app->window.get();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // typeAtFocus and pressAtFocus deliver keys to whatever widget has focus in the window,
        // unlike keyClicks, which targets one widget.
        QTest::mouseClick(screen->EmailTextfield, Qt::LeftButton);
        nuvtest::typeAtFocus(window, email);
        nuvtest::pressAtFocus(window, Qt::Key_Return);
        QTRY_VERIFY(screen->PasswordTextfield->hasFocus());
        nuvtest::typeAtFocus(window, password);

        if (road == QLatin1String("return")) {
            nuvtest::pressAtFocus(window, Qt::Key_Return);
        } else if (road == QLatin1String("keyboard")) {
            // On to the button with Tab and pressed with the space bar; the wrong password keeps
            // the technician on the screen, with the alert answered.
            screen->PasswordTextfield->setText(QStringLiteral("otra-clave"));
            nuvtest::pressAtFocus(window, Qt::Key_Tab);
            QTRY_VERIFY(button("loginButton")->hasFocus());
            nuvtest::pressAtFocus(window, Qt::Key_Space);
            QTRY_VERIFY(alert());
            QVERIFY(alert()->pressButton(QStringLiteral("OK")));
            QTRY_VERIFY(!alert());
        } else if (road == QLatin1String("signed in")) {
            pressLogin();
            QTRY_VERIFY(onProfile());
        } else {
            QTest::mouseClick(button("registerButton"), Qt::LeftButton);
            QTRY_COMPARE(app->front()->storyboardIdentifier(), QStringLiteral("Registrar"));
            QTRY_COMPARE(app->front()->appearanceState(), ViewController::AppearanceState::Appeared);
        }
        // The space bar too presses nothing: no menu opens, no mail is asked for.
        const int callsBefore = Auth::seam().calls();
        // The space in the text would press a focused button. After it, no line edit may contain
        // the letters, no alert may show, no request may be made, and the menu must stay closed
        // (Left).
        nuvtest::typeAtFocus(window, QStringLiteral("qw qw"));
        QCoreApplication::processEvents();
        for (QLineEdit *field : window->findChildren<QLineEdit *>())
            QVERIFY2(!field->text().contains(QLatin1String("qw")), qPrintable(field->objectName()));
        QVERIFY(!alert());
        QCOMPARE(Auth::seam().calls(), callsBefore);
        QCOMPARE(app->reveal->frontViewPosition(), FrontViewPosition::Left);
    }

    void crearCuentaLeadsToRegistration()
    {
        screen = openSignIn();
        QVERIFY(screen);
        // Registration is expected to be pushed onto the same navigation controller as sign-in.
        QTest::mouseClick(button("registerButton"), Qt::LeftButton);
        QTRY_COMPARE(app->front()->storyboardIdentifier(), QStringLiteral("Registrar"));
        // Pushed over sign-in, inside the side menu's front.
        QCOMPARE(app->front()->navigationController(), screen->navigationController());
    }
};

NUV_TEST_MAIN(TestPerfilViewController)
#include "tst_perfilviewcontroller.moc"
