#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class QFrame;
class QScrollArea;

namespace platform {
class FloatingLabelTextField;
}

// The registration form embedded in the registration screen: a scrolling card with first name,
// surname, e-mail address, password and its confirmation (tags 1 to 5). The confirmation's icon
// says whether the two passwords match. The form registers itself with its parent each time it
// appears; the parent reads the fields from it.
class RegisterScrollViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit RegisterScrollViewController(QWidget *parent = nullptr);

    QPointer<QFrame> Background;
    QPointer<QScrollArea> ScScroll;
    QPointer<platform::FloatingLabelTextField> NombreTextfield;
    QPointer<platform::FloatingLabelTextField> ApellidoTextfield;
    QPointer<platform::FloatingLabelTextField> CorreoTextfield;
    QPointer<platform::FloatingLabelTextField> passTextfield;
    QPointer<platform::FloatingLabelTextField> ConfirmPassTxfield;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Moves the focus to the field tagged one more than field (leaving the e-mail field also
    // scrolls the form up), or closes the keyboard.
    bool textFieldShouldReturn(platform::FloatingLabelTextField *field);

public Q_SLOTS:
    void HideKeyboard();
    void ScrollConfirm();
    void ConfirmPass();
    void EraseConfirm();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void scrollTo(int offset);
};
