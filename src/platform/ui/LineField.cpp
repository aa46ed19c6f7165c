#include "platform/ui/LineField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

namespace platform {
namespace {

bool isPersonInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

LineField::LineField(QWidget *parent)
    : QLineEdit(parent)
{
    // setText() puts the cursor after the text even when the field is not being edited, and a
    // setText() of the text already there moves it without changing the text: the cursor says.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (position != 0 && personInput_ == 0 && !isBeingEdited())
            showStart();
    });
}

bool LineField::isBeingEdited() const
{
    if (hasFocus())
        return true;
    const QWidget *top = window();
    return top && !top->isActiveWindow() && top->focusWidget() == this;
}

bool LineField::event(QEvent *event)
{
    if (!isPersonInput(event->type()))
        return QLineEdit::event(event);
    // What the person does may close the screen and take the field with it.
    QPointer<LineField> self(this);
    ++personInput_;
    const bool handled = QLineEdit::event(event);
    if (self)
        --personInput_;
    return handled;
}

void LineField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isBeingEdited())
        showStart();
}

void LineField::showStart()
{
    // Also drops a selection, as leaving a field does.
    setCursorPosition(0);
}

} // namespace platform
