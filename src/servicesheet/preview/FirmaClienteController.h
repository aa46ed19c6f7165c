#pragma once

#include "platform/ui/SignaturePadDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class QAbstractButton;
class QFrame;
class QLabel;
class QToolButton;

namespace platform {
class AlertView;
class SignaturePad;
class StyledButton;
} // namespace platform

// The client's part of the sheet: the name of the person who receives the service, asked in a
// prompt, then that person's signature on a landscape pad. Both go to the sheet in progress
// ("ClienteName", "FirmaCliente"); the preview fills them into the sheet when it is shown again.
//
// A name and a signature always belong together: a name other than the one stored drops the
// signature stored with it, so a signature never appears above another person's name.
class FirmaClienteController : public platform::ViewController, public platform::SignaturePadDelegate
{
    Q_OBJECT
public:
    explicit FirmaClienteController(QWidget *parent = nullptr);
    ~FirmaClienteController() override;

    // Outlets. Atras, save and erase are the back, save and clear controls; they fade while a
    // stroke is drawn, with the title.
    QPointer<QToolButton> Atras;
    QPointer<QLabel> Titulo;
    QPointer<platform::StyledButton> save;
    QPointer<platform::StyledButton> erase;
    QPointer<platform::StyledButton> SaveSignature;
    QPointer<platform::StyledButton> EraseSignature;
    QPointer<QFrame> signatureBg;
    QPointer<platform::SignaturePad> ClientSignature;
    QPointer<QLabel> clientSLabel;
    QPointer<QToolButton> backButton;

    // Something has been drawn since the pad was last cleared.
    bool firma = false;
    // The name prompt, made once with the screen.
    QPointer<platform::AlertView> alertVC1;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void didDraw(platform::SignaturePad *pad) override;
    void didBegin(platform::SignaturePad *pad) override;
    void didEnd(platform::SignaturePad *pad) override;

public Q_SLOTS:
    void SaveBtnSignature();
    void ClearSignatureBtn();
    void BackButton();
    // The prompt's field changed: "Firmar" follows whether it holds a name.
    void EnableBtnWith_sender();

private:
    void buildPrompt();
    void nameGiven();
    void fadeControls(qreal opacity);
    void showPad(bool on);

    bool prompted_ = false;
};
