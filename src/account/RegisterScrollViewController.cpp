/*
 * Builds and drives the registration form that RegistrarViewController embeds: a scroll area
 * holding a heading, a white card with five text fields and a password rule. loadView creates the
 * widgets, and viewDidLoad styles the card, tags the fields 1 to 5 and wires their signals. Return
 * moves the focus down the tags. Starting the password or the confirmation scrolls the form up by
 * animating its vertical bar. The confirmation field's icon and line colour show whether it
 * matches the password. Each time the form appears it hands itself to its parent, which reads the
 * five fields from it.
 */
#include "account/RegisterScrollViewController.h"

#include "account/RegistrarViewController.h"
#include "common/ApplyCardShadow.h"
#include "platform/app/Clock.h"
#include "platform/ui/Assets.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using platform::FloatingLabelTextField;
using platform::Theme;

namespace {

// The scroll bar value the form moves to when the password or the confirmation is reached, so
// those lower fields sit clear of the keyboard; scrollTo sets it as the vertical bar's value.
constexpr int confirmOffset = 200;
// Room below the card for the keyboard, so the form can move its lower fields up.
constexpr int keyboardRoom = 400;

// Builds one field parented to the card, with the same text as placeholder and accessible name and
// the accent colour for its active line and floating title; the caller still places it in a
// layout.
FloatingLabelTextField *makeField(
    QWidget *parent, const QString &name, const QString &placeholder, const QString &iconName)
{
    auto *field = new FloatingLabelTextField(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setIconName(iconName);
    field->setSelectedLineColor(Theme::accent());
    field->setSelectedTitleColor(Theme::accent());
    return field;
}

} // namespace

RegisterScrollViewController::RegisterScrollViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("RegisterScrollViewController"));
}

void RegisterScrollViewController::loadView()
{
    setAttribute(Qt::WA_StyledBackground);
    // The selector names both the controller and the scroll content by object name, so the area
    // around the card takes the theme background rather than the scroll area's default.
    setStyleSheet(QStringLiteral("RegisterScrollViewController, #formContent { background: %1; }")
                      .arg(Theme::background().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    ScScroll = new QScrollArea(this);
    ScScroll->setObjectName(QStringLiteral("ScScroll"));
    // Resizable, so the content widget follows the viewport's width and the labels wrap to it.
    ScScroll->setWidgetResizable(true);
    ScScroll->setFrameShape(QFrame::NoFrame);
    ScScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar; the form still scrolls by drag, wheel and code.
    ScScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(ScScroll);

    // Created without a parent; setWidget at the end of loadView hands it to the scroll area,
    // which then owns it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("formContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 0);
    column->setSpacing(10);

    auto *heading = new QLabel(QStringLiteral("Crea tu cuenta de técnico"), content);
    heading->setFont(Theme::font(Theme::titleSize, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::text().name()));
    column->addWidget(heading);
    auto *intro = new QLabel(QStringLiteral("Te enviaremos un correo para verificar tu cuenta. Tus iniciales "
                                            "serán el prefijo de tus folios."),
        content);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; background: transparent;")
                             .arg(Theme::secondaryText().name()));
    column->addWidget(intro);
    column->addSpacing(8);

    // The card frame; its white fill, rounded corners and shadow are added in viewDidLoad.
    Background = new QFrame(content);
    Background->setObjectName(QStringLiteral("Background"));
    auto *card = new QVBoxLayout(Background);
    card->setContentsMargins(20, 16, 20, 20);
    card->setSpacing(10);
    NombreTextfield = makeField(Background, QStringLiteral("NombreTextfield"), QStringLiteral("Nombre"),
        QStringLiteral("field-person"));
    ApellidoTextfield = makeField(Background, QStringLiteral("ApellidoTextfield"), QStringLiteral("Apellido"),
        QStringLiteral("field-person"));
    CorreoTextfield = makeField(Background, QStringLiteral("CorreoTextfield"),
        QStringLiteral("Correo electrónico"), QStringLiteral("field-mail"));
    CorreoTextfield->setKeyboardType(FloatingLabelTextField::KeyboardType::EmailAddress);
    passTextfield = makeField(Background, QStringLiteral("passTextfield"), QStringLiteral("Contraseña"),
        QStringLiteral("field-lock"));
    passTextfield->setSecureTextEntry(true);
    ConfirmPassTxfield = makeField(
        Background, QStringLiteral("ConfirmPassTxfield"), QStringLiteral("Confirmar contraseña"), QString());
    ConfirmPassTxfield->setSecureTextEntry(true);
    // Its icon only tells whether the passwords match; empty, it still keeps its place.
    ConfirmPassTxfield->setReservesIconSpace(true);
    // Added in tag order, so the next tag is also the field below; textFieldShouldReturn relies on
    // all five sharing Background as their parent.
    for (FloatingLabelTextField *field : { NombreTextfield.data(), ApellidoTextfield.data(),
             CorreoTextfield.data(), passTextfield.data(), ConfirmPassTxfield.data() })
        card->addWidget(field);
    column->addWidget(Background);

    auto *rule = new QLabel(QStringLiteral("La contraseña debe tener al menos 6 caracteres."), content);
    rule->setWordWrap(true);
    rule->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                            .arg(Theme::secondaryText().name()));
    column->addWidget(rule);
    // The spacing comes after the password rule and before the stretch, so it lengthens the
    // scrollable content rather than widening the gaps between fields.
    column->addSpacing(keyboardRoom);
    column->addStretch(1);
    ScScroll->setWidget(content);
}

void RegisterScrollViewController::viewDidLoad()
{
    // An id selector, so only the card frame gets the white fill and radius, and frames inside the
    // fields keep their own look.
    Background->setStyleSheet(QStringLiteral("#Background { background: white; border-radius: %1px; }")
                                  .arg(int(Theme::cardRadius)));
    applyCardShadow(Background);
    // Tags start at 1: first name 1, surname 2, e-mail 3, password 4, confirmation 5.
    int tag = 1;
    for (FloatingLabelTextField *field : { NombreTextfield.data(), ApellidoTextfield.data(),
             CorreoTextfield.data(), passTextfield.data(), ConfirmPassTxfield.data() }) {
        field->setTag(tag++);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    }
    // What the form's controls are wired to: editing the confirmation compares it, starting on it
    // brings it above the keyboard, and starting on the password again asks for a new confirmation.
    connect(ConfirmPassTxfield, &QLineEdit::textEdited, this, &RegisterScrollViewController::ConfirmPass);
    connect(ConfirmPassTxfield, &FloatingLabelTextField::editingBegan, this,
        &RegisterScrollViewController::ScrollConfirm);
    connect(passTextfield, &FloatingLabelTextField::editingBegan, this,
        &RegisterScrollViewController::EraseConfirm);
}

void RegisterScrollViewController::viewDidAppear(bool)
{
    if (auto *registrar = qobject_cast<RegistrarViewController *>(parentViewController()))
        registrar->infoRegisterRefferenceVC = this;
}

bool RegisterScrollViewController::textFieldShouldReturn(FloatingLabelTextField *field)
{
    // The field tagged one higher under the same parent, the card. Example: Return in the e-mail
    // field (tag 3) focuses the password (tag 4) and scrolls to confirmOffset; Return in the
    // confirmation (tag 5) finds no tag 6 and drops the focus.
    FloatingLabelTextField *next = FloatingLabelTextField::withTag(field->parentWidget(), field->tag() + 1);
    if (!next) {
        field->clearFocus();
        return false;
    }
    next->setFocus(Qt::OtherFocusReason);
    if (field->tag() == 3)
        scrollTo(confirmOffset);
    return false;
}

void RegisterScrollViewController::HideKeyboard()
{
    // Only a focus inside this form is cleared; a widget elsewhere in the window keeps its focus.
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void RegisterScrollViewController::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the form itself, outside the fields, closes the keyboard before the
    // usual handling.
    HideKeyboard();
    ViewController::mousePressEvent(event);
}

void RegisterScrollViewController::ScrollConfirm()
{
    scrollTo(confirmOffset);
}

// Runs on each user edit of the confirmation; the password side is covered by EraseConfirm, which
// empties the confirmation whenever editing of the password starts.
void RegisterScrollViewController::ConfirmPass()
{
    // Exact comparison: two empty fields match too.
    if (passTextfield->text() == ConfirmPassTxfield->text()) {
        ConfirmPassTxfield->setIconName(QStringLiteral("Correct1"));
        ConfirmPassTxfield->setSelectedLineColor(Theme::success());
    } else {
        ConfirmPassTxfield->setIconName(QStringLiteral("Cross"));
        ConfirmPassTxfield->setSelectedLineColor(Theme::error());
    }
}

void RegisterScrollViewController::EraseConfirm()
{
    scrollTo(confirmOffset);
    // clear() emits no textEdited, so ConfirmPass does not run; the mismatch icon and colour are
    // set directly.
    ConfirmPassTxfield->clear();
    ConfirmPassTxfield->setIconName(QStringLiteral("Cross"));
    ConfirmPassTxfield->setSelectedLineColor(Theme::error());
}

void RegisterScrollViewController::scrollTo(int offset)
{
    QScrollBar *bar = ScScroll->verticalScrollBar();
    // The length comes from platform::Animation::duration for the 300 asked for; a result of zero
    // or less jumps straight to the offset.
    const int duration = platform::Animation::duration(300);
    if (duration <= 0) {
        bar->setValue(offset);
        return;
    }
    // Parented to the bar and deleted when it stops, so nothing has to hold it; it starts from the
    // bar's current value.
    auto *move = new QPropertyAnimation(bar, "value", bar);
    move->setDuration(duration);
    move->setEasingCurve(QEasingCurve::OutCubic);
    move->setEndValue(offset);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}
