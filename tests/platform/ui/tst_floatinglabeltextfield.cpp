/*
 * Tests a line-edit-based text field whose title floats above its text, and checks its editing
 * signals, masked entry, cursor handling, icons and lookup by tag. Tests that need real focus
 * build a Form, show it and wait until it is the active window, then move focus with mouse clicks,
 * key presses or setFocus. Other tests use a lone field that is never shown, so only state that
 * needs no focus is checked there. Focus results are checked with QTRY macros because focus
 * changes arrive through events.
 */
#include "NuvTest.h"

#include "ShownWhole.h"

#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/StyledButton.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace platform;

// A small sign-in-like form: two fields with tags 0 and 1 and a button, in a shown window.
class Form : public QWidget
{
public:
    // The tags 0 and 1 are what nextFieldByTag looks up, and the email placeholder is the title
    // and accessible name the other tests expect.
    Form()
    {
        auto *layout = new QVBoxLayout(this);
        email = new FloatingLabelTextField(this);
        email->setObjectName(QStringLiteral("EmailTextfield"));
        email->setPlaceholderText(QStringLiteral("Correo electrónico"));
        email->setKeyboardType(FloatingLabelTextField::KeyboardType::EmailAddress);
        email->setTag(0);
        password = new FloatingLabelTextField(this);
        password->setObjectName(QStringLiteral("PasswordTextfield"));
        password->setPlaceholderText(QStringLiteral("Contraseña"));
        password->setSecureTextEntry(true);
        password->setTag(1);
        button = new StyledButton(QStringLiteral("Iniciar sesión"), this);
        layout->addWidget(email);
        layout->addWidget(password);
        layout->addWidget(button);
        resize(320, 240);
    }
    // The children are owned by the Form through their Qt parent, so the pointers stay valid for
    // the life of the form.
    FloatingLabelTextField *email;
    FloatingLabelTextField *password;
    StyledButton *button;
};

class TestFloatingLabelTextField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The title floats when the field has text, has focus or shows an error, and an error message
    // replaces the placeholder as the title.
    void titleFloatsWithTextOrFocus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty, idle") << "" << false << "" << false << "Correo electrónico";
        QTest::newRow("empty, editing") << "" << true << "" << true << "Correo electrónico";
        QTest::newRow("text, idle") << "ana@nuv.mx" << false << "" << true << "Correo electrónico";
        QTest::newRow("error shows even when empty")
            << "" << false << "Correo no válido" << true << "Correo no válido";
    }

    // In the idle rows focus is given to the password field, so that the email field has surely
    // lost focus rather than never having had it.
    void titleFloatsWithTextOrFocus()
    {
        QFETCH(QString, text);
        QFETCH(bool, focused);
        QFETCH(QString, error);
        QFETCH(bool, floating);
        QFETCH(QString, title);
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.email->setText(text);
        form.email->setErrorMessage(error);
        if (focused)
            form.email->setFocus(Qt::MouseFocusReason);
        else
            form.password->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(form.email->hasFocus(), focused);
        QCOMPARE(form.email->isTitleFloating(), floating);
        QCOMPARE(form.email->titleText(), title);
        // grab paints the field, so each state is also drawn once without failing.
        QVERIFY(!form.email->grab().isNull());
    }

    // The field is never shown and has no focus, so whether the title floats here depends only on
    // the text.
    void clearingTheTextLowersTheTitle()
    {
        FloatingLabelTextField field;
        field.setPlaceholderText(QStringLiteral("Nombre"));
        field.setText(QStringLiteral("Élida"));
        QVERIFY(field.isTitleFloating());
        field.clear();
        QVERIFY(!field.isTitleFloating());
    }

    // The password field is focused first so that clicking the email field is a real focus change,
    // and editingBegan can be counted from zero.
    void editingSignalsFollowThePerson()
    {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.password->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(form.password->hasFocus());
        QSignalSpy began(form.email, &FloatingLabelTextField::editingBegan);
        QSignalSpy changed(form.email, &FloatingLabelTextField::editingChanged);
        QSignalSpy ended(form.email, &FloatingLabelTextField::editingEnded);
        QSignalSpy returned(form.email, &QLineEdit::returnPressed);

        QTest::mouseClick(form.email, Qt::LeftButton);
        QTRY_VERIFY(form.email->hasFocus());
        QCOMPARE(began.count(), 1);
        QTest::keyClicks(form.email, QStringLiteral("ana@nuv.mx"));
        QCOMPARE(changed.count(), 10);
        QCOMPARE(changed.last().first().toString(), QStringLiteral("ana@nuv.mx"));
        QTest::keyClick(form.email, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);

        // Text put in by the program is not an edit.
        form.email->setText(QStringLiteral("otro@nuv.mx"));
        // The count stays at ten, because setText emits no editingChanged.
        QCOMPARE(changed.count(), 10);

        // Pressing a button keeps the field being edited; moving to another field ends it.
        QTest::mouseClick(form.button, Qt::LeftButton);
        QVERIFY(form.email->hasFocus());
        // The click on the button must not end editing, so editingEnded is still unsent and the
        // email field keeps the focus.
        QCOMPARE(ended.count(), 0);
        form.password->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(ended.count(), 1);
        // Leaving and re-entering is not tested here, so began staying at 1 shows that the button
        // click did not restart editing.
        QCOMPARE(began.count(), 1);
    }

    void secureEntryHidesTheText()
    {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.password->setFocus();
        QTRY_VERIFY(form.password->hasFocus());
        QTest::keyClicks(form.password, QStringLiteral("secreto1"));
        QCOMPARE(form.password->text(), QStringLiteral("secreto1"));
        QVERIFY(!form.password->displayText().contains(QStringLiteral("secreto")));
        // The masked text keeps one symbol per character: "secreto1" has 8 characters, so it shows
        // 8 symbols.
        QCOMPARE(form.password->displayText().size(), 8);

        // Nor does it leak through a screen reader, the clipboard or an input method.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.password);
        QVERIFY(iface);
        QVERIFY(!iface->text(QAccessible::Value).contains(QStringLiteral("secreto")));
        // The clipboard is first set to a known text, so an unchanged clipboard after copy shows
        // that copy wrote nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        form.password->selectAll();
        form.password->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        QVERIFY(form.password->inputMethodHints() & Qt::ImhHiddenText);
        QVERIFY(form.password->inputMethodHints() & Qt::ImhSensitiveData);

        // Turning secure entry off must show the real text again and drop the sensitive-data hint.
        form.password->setSecureTextEntry(false);
        QCOMPARE(form.password->displayText(), QStringLiteral("secreto1"));
        QVERIFY(!(form.password->inputMethodHints() & Qt::ImhSensitiveData));
    }

    // Not being edited, a field shows the first characters of a text longer than itself, however
    // the text came.
    void showsTheStartOfItsTextAtRest_data()
    {
        // Each row names the way the long text reaches the field, and it is picked by string
        // comparison in the test below.
        QTest::addColumn<QString>("road");
        QTest::newRow("set by the program") << "set";
        QTest::newRow("set again to the same text") << "set twice";
        QTest::newRow("typed, then the next field") << "typed";
        QTest::newRow("set while being edited, then left") << "set while editing";
    }

    void showsTheStartOfItsTextAtRest()
    {
        QFETCH(QString, road);
        const QString company
            = QStringLiteral("Corporacion Industrial del Norte S.A. de C.V. planta Apodaca");
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The email field starts without focus, so in the set rows its text is put in while it is
        // at rest.
        form.password->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(form.password->hasFocus());

        if (road == QLatin1String("set")) {
            form.email->setText(company);
        } else if (road == QLatin1String("set twice")) {
            form.email->setText(company);
            form.email->setText(company);
        } else {
            QTest::mouseClick(form.email, Qt::LeftButton);
            QTRY_VERIFY(form.email->hasFocus());
            if (road == QLatin1String("typed"))
                QTest::keyClicks(form.email, company);
            else
                form.email->setText(company);
            // While being edited the field follows its cursor, at the end of the text.
            QCOMPARE(form.email->cursorPosition(), int(company.size()));
            // A first shown character above 0 means the view has scrolled to follow the cursor at
            // the end.
            QVERIFY(nuvtest::firstShownCharacter(form.email) > 0);
            form.password->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(form.password->hasFocus());
        }
        QCOMPARE(form.email->text(), company);
        // After editing ends, the cursor goes back to 0 and the view shows the text from its first
        // character, with nothing selected.
        QCOMPARE(form.email->cursorPosition(), 0);
        QCOMPARE(nuvtest::firstShownCharacter(form.email), 0);
        QVERIFY(!form.email->hasSelectedText());
    }

    // Being edited, the field keeps its cursor where the person put it, also while a context menu or
    // another window has the focus for a while and when the person pastes from that menu.
    void keepsTheCursorWhileBeingEdited()
    {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(form.email, Qt::LeftButton);
        QTRY_VERIFY(form.email->hasFocus());
        QTest::keyClicks(form.email, QStringLiteral("tecnico.de.servicio.especializado@nuv.mx"));
        QTest::keyClick(form.email, Qt::Key_Home);
        // Home then seven Right presses put the cursor at 7, just after "tecnico".
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(form.email, Qt::Key_Right);
        QCOMPARE(form.email->cursorPosition(), 7);

        // A second window takes activation, so the field loses focus; its cursor must stay at 7
        // while it is away and after the form is active again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form.email->hasFocus());
        QCOMPARE(form.email->cursorPosition(), 7);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(form.email->hasFocus());
        QCOMPARE(form.email->cursorPosition(), 7);

        QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
        // The context menu event is sent straight to the field at (40, 30) in its own coordinates,
        // with the matching global point, and it opens the field's popup menu.
        QContextMenuEvent press(
            QContextMenuEvent::Mouse, QPoint(40, 30), form.email->mapToGlobal(QPoint(40, 30)));
        QApplication::sendEvent(form.email, &press);
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(form.email->cursorPosition(), 7);
        // The menu's "Paste", known by its shortcut whatever the language.
        const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().endsWith(QLatin1Char('\t') + pasteKeys))
                paste = action;
        }
        QVERIFY(paste);
        paste->trigger();
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // "XY" is inserted at position 7, inside the text, and the cursor moves past it: 7 + 2 =
        // 9. It must still be 9 once the menu has closed and focus is back.
        QCOMPARE(form.email->text(), QStringLiteral("tecnicoXY.de.servicio.especializado@nuv.mx"));
        QCOMPARE(form.email->cursorPosition(), 9);
        QTRY_VERIFY(form.email->hasFocus());
        QCOMPARE(form.email->cursorPosition(), 9);
    }

    void emailKeyboard()
    {
        FloatingLabelTextField field;
        field.setKeyboardType(FloatingLabelTextField::KeyboardType::EmailAddress);
        QVERIFY(field.inputMethodHints() & Qt::ImhEmailCharactersOnly);
        QVERIFY(field.inputMethodHints() & Qt::ImhNoAutoUppercase);
    }

    // The form is never shown; the name is read from the accessible interface alone.
    void placeholderIsTheAccessibleName()
    {
        Form form;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.email);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Correo electrónico"));
        // Drawn once, by the field: the line edit's own placeholder stays empty.
        QVERIFY(static_cast<QLineEdit *>(form.email)->placeholderText().isEmpty());
    }

    void iconByAssetName()
    {
        FloatingLabelTextField field;
        field.resize(260, 58);
        // The left margin with no icon is kept as the baseline that an unknown icon name must
        // return to.
        const int textLeftWithout = field.textMargins().left();
        field.setIconName(QStringLiteral("cancel"));
        QVERIFY(!field.icon().isNull());
        QCOMPARE(field.iconName(), QStringLiteral("cancel"));
        // The text moves aside for the icon.
        QVERIFY(field.textMargins().left() > textLeftWithout);
        // An unknown name shows no icon and takes nothing down.
        field.setIconName(QStringLiteral("no-such-image"));
        QVERIFY(field.icon().isNull());
        QCOMPARE(field.textMargins().left(), textLeftWithout);
        QVERIFY(!field.grab().isNull());
    }

    // A field whose icon comes and goes keeps the icon's room: its text stands where it does with
    // the icon, and where its neighbours' does.
    void roomForAnIconThatComesAndGoes()
    {
        FloatingLabelTextField withIcon;
        withIcon.setIconName(QStringLiteral("cancel"));
        FloatingLabelTextField field;
        field.setReservesIconSpace(true);
        QCOMPARE(field.textMargins().left(), withIcon.textMargins().left());
        field.setIconName(QStringLiteral("Cross"));
        QCOMPARE(field.textMargins().left(), withIcon.textMargins().left());
        field.setIconName(QString());
        QCOMPARE(field.textMargins().left(), withIcon.textMargins().left());
        field.setReservesIconSpace(false);
        // With no icon and no room reserved, the left margin is 0.
        QCOMPARE(field.textMargins().left(), 0);
    }

    // withTag finds a field among the widgets of the given parent by its tag; a tag no field has,
    // or a null parent, gives nullptr.
    void nextFieldByTag()
    {
        Form form;
        QCOMPARE(FloatingLabelTextField::withTag(&form, 0), form.email);
        QCOMPARE(FloatingLabelTextField::withTag(&form, 1), form.password);
        QCOMPARE(FloatingLabelTextField::withTag(&form, 2), nullptr);
        QCOMPARE(FloatingLabelTextField::withTag(nullptr, 0), nullptr);
    }
};

NUV_TEST_MAIN(TestFloatingLabelTextField)
#include "tst_floatinglabeltextfield.moc"
