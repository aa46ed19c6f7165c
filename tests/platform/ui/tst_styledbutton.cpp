/*
 * Checks StyledButton in a shown window. Mouse clicks and Space presses must emit clicked only
 * when the button is enabled and not loading. Loading must set an accessible description and clear
 * it again when it ends. Without animations the spinner angle must stay at zero. The button must
 * read as a Button whose name is its text, with a size hint of Theme::controlHeight and wider than
 * that text. Each slot builds its own button, so no state carries over between tests.
 */
#include "NuvTest.h"

#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace platform;

class TestStyledButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the clicks expected per input. The test sends two inputs, so the "enabled"
    // row expects 2 signals and the other rows expect 0.
    void pressesReachTheScreenOnlyWhenUsable_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("clicks");
        QTest::newRow("enabled") << true << false << 1;
        QTest::newRow("disabled") << false << false << 0;
        QTest::newRow("loading") << true << true << 0;
    }

    void pressesReachTheScreenOnlyWhenUsable()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, loading);
        QFETCH(int, clicks);
        StyledButton button(QStringLiteral("Iniciar sesión"));
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // Enabled and loading are set after the window is exposed, so both inputs that follow meet
        // the row's final state.
        button.setEnabled(enabled);
        button.setLoading(loading);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        // Focus is set so that the Space key event counts as the second press in clicks * 2.
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), clicks * 2);
        // Painting must still produce a non-null image in each of the three states.
        QVERIFY(!button.grab().isNull());
    }

    void loadingEndsAndPressesWorkAgain()
    {
        StyledButton button(QStringLiteral("Registrarse"));
        button.resize(200, Theme::controlHeight);
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        button.setLoading(true);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        // The same interface is read before and after loading ends, so the description must follow
        // setLoading in both directions.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Cargando"));
        button.setLoading(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(iface->text(QAccessible::Description).isEmpty());
    }

    void spinnerTurnsOnlyWithAnimations()
    {
        StyledButton button(QStringLiteral("Guardar"));
        button.setLoading(true);
        Clock::advance(500);
        QCoreApplication::processEvents();
        // Animations are not turned on in this test, so after the clock moves 500 and pending
        // events run the angle must still be 0.0.
        QCOMPARE(button.spinnerAngle(), 0.0);
    }

    void readsAsAButton()
    {
        StyledButton button(QStringLiteral("Olvidé mi contraseña"));
        button.setButtonStyle(StyledButton::Style::Plain);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Olvidé mi contraseña"));
        QCOMPARE(button.sizeHint().height(), Theme::controlHeight);
        // The hint must leave room beyond the bare text width, measured with the button's own
        // font.
        QVERIFY(button.sizeHint().width() > QFontMetrics(button.font()).horizontalAdvance(button.text()));
    }
};

NUV_TEST_MAIN(TestStyledButton)
#include "tst_styledbutton.moc"
