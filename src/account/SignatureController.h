#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/SignaturePadDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QAbstractButton;
class QFrame;
class QLabel;
class QToolButton;

namespace platform {
class SignaturePad;
class StyledButton;
} // namespace platform

// The pad on which the technician draws the signature that goes on every service sheet. It runs
// in landscape: the screen turns the phone when it appears, and the pad with its two buttons
// shows only while the device is held sideways. Saving writes the signature file, "FirmaURL" and
// the user record's "Firma", then opens the profile ("toProfileSignature").
class SignatureController : public platform::ViewController, public platform::SignaturePadDelegate
{
    Q_OBJECT
public:
    explicit SignatureController(QWidget *parent = nullptr);

    // Outlets.
    platform::SignaturePad *signatureView = nullptr;
    QFrame *signatureBg = nullptr;
    platform::StyledButton *eraseButton = nullptr;
    platform::StyledButton *SaveButton = nullptr;
    QPointer<QLabel> Titulo;
    QPointer<QToolButton> atrasBtn;

    platform::cloud::DatabaseReference ref;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Pad events: the controls fade away while a stroke is drawn and come back when it ends.
    void didBegin(platform::SignaturePad *pad) override;
    void didEnd(platform::SignaturePad *pad) override;

public Q_SLOTS:
    // Saves the signature. The new image is written in full before it replaces the one stored,
    // so a failed write keeps the old file and "FirmaURL".
    void imagen();
    void clearSignature();
    // The way back: to the profile that opened the pad, or to the profile of the technician who
    // has just registered.
    void atras();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The pad, its card and its two buttons show only while the device is held sideways.
    void applyVisibilityRule();
    void fadeControls(qreal opacity);
};
