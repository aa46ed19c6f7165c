/*
 * Builds the client-signature screen from a shared pad-screen builder, hides the pad, and on the
 * first appearance shows a name prompt whose "Firmar" button is enabled only while its field holds
 * text. A non-empty name reveals the pad and is stored under ClienteName, first dropping the
 * stored client signature if the stored name differs. The pad's delegate calls record whether
 * anything was drawn and fade the back, title, save and clear controls while a stroke is in
 * progress. Saving needs a drawn stroke: the rendered pad becomes an encoded PNG under
 * FirmaCliente, then the screen closes; going back asks before leaving unsigned.
 */
#include "servicesheet/preview/FirmaClienteController.h"

#include "common/SignaturePadScreen.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertButton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/InProgressSheet.h"
#include "shell/OrientationLock.h"
#include "technician/SignatureText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using platform::Theme;

namespace {

constexpr int fadeMs = 100;
constexpr int secondaryStyle = 1;

} // namespace

FirmaClienteController::FirmaClienteController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("FirmaClienteController"));
}

FirmaClienteController::~FirmaClienteController()
{
    // The pad calls this controller as its delegate, so the link is cut here to keep a pad that
    // outlives the controller from calling into it.
    if (ClientSignature)
        ClientSignature->setDelegate(nullptr);
}

void FirmaClienteController::loadView()
{
    const SignaturePadScreen screen = SignaturePadScreen::build(this, QStringLiteral("Firma del cliente"),
        { .back = QStringLiteral("backButton"),
            .pad = QStringLiteral("ClientSignature"),
            .padAccessible = QStringLiteral("Firma del cliente"),
            .save = QStringLiteral("SaveSignature"),
            .erase = QStringLiteral("EraseSignature"),
            .caption = QStringLiteral("clientSLabel"),
            .captionText = QStringLiteral("Firme dentro del recuadro") });
    backButton = screen.back;
    connect(backButton, &QToolButton::clicked, this, &FirmaClienteController::BackButton);
    // Atras, save and erase are second names for backButton, SaveSignature and EraseSignature, and
    // are the ones fadeControls uses.
    Atras = backButton;
    Titulo = screen.title;
    signatureBg = screen.card;
    ClientSignature = screen.pad;
    clientSLabel = screen.caption;
    SaveSignature = screen.save;
    connect(SaveSignature, &QPushButton::clicked, this, &FirmaClienteController::SaveBtnSignature);
    EraseSignature = screen.erase;
    connect(EraseSignature, &QPushButton::clicked, this, &FirmaClienteController::ClearSignatureBtn);
    save = SaveSignature;
    erase = EraseSignature;
}

void FirmaClienteController::viewDidLoad()
{
    ClientSignature->setDelegate(this);
    styleSignatureCard(signatureBg, ClientSignature);
    // The pad and all its controls stay hidden until nameGiven accepts a name from the prompt.
    showPad(false);
    buildPrompt();
}

void FirmaClienteController::showPad(bool on)
{
    for (QWidget *w :
        { static_cast<QWidget *>(signatureBg.data()), static_cast<QWidget *>(ClientSignature.data()),
            static_cast<QWidget *>(EraseSignature.data()), static_cast<QWidget *>(SaveSignature.data()),
            static_cast<QWidget *>(clientSLabel.data()), static_cast<QWidget *>(backButton.data()) })
        w->setVisible(on);
}

// Made once: its "Firmar" and its field belong together for the life of the screen.
void FirmaClienteController::buildPrompt()
{
    alertVC1 = new platform::AlertView(QStringLiteral("Información del cliente"),
        QStringLiteral("Nombre del cliente"), QStringLiteral("social-normal"), 0, this);
    alertVC1->setObjectName(QStringLiteral("alertVC1"));
    alertVC1->addTextField([this](QLineEdit *field) {
        field->setObjectName(QStringLiteral("nombreCliente"));
        field->setPlaceholderText(QStringLiteral("..."));
        field->setAccessibleName(QStringLiteral("Nombre del cliente"));
        connect(field, &QLineEdit::textChanged, this, &FirmaClienteController::EnableBtnWith_sender);
    });
    alertVC1->addButton(QStringLiteral("Firmar"), secondaryStyle, [this] { nameGiven(); });
    alertVC1->addButton(QStringLiteral("Cancelar"), secondaryStyle, [this] { dismiss(true); });
    // Run once while the field is still empty, so "Firmar" starts disabled and in the error
    // colour.
    EnableBtnWith_sender();
}

void FirmaClienteController::viewDidAppear(bool)
{
    // prompted_ keeps the prompt to the first appearance only; later appearances leave the pad as
    // it is.
    if (prompted_)
        return;
    prompted_ = true;
    lockScreenOrientation(2, 1);
    alertVC1->show(this, true);
    if (!alertVC1->textFields().isEmpty())
        alertVC1->textFields().first()->setFocus();
}

void FirmaClienteController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void FirmaClienteController::EnableBtnWith_sender()
{
    // Nothing to update before the prompt exists or while it lacks its field or buttons; the first
    // button is "Firmar" because it was added first.
    if (!alertVC1 || alertVC1->textFields().isEmpty() || alertVC1->buttons().isEmpty())
        return;
    const bool named = !alertVC1->textFields().first()->text().isEmpty();
    platform::AlertButton *firmar = alertVC1->buttons().first();
    firmar->setEnabled(named);
    firmar->setTitleColor(named ? Theme::success() : Theme::error());
}

void FirmaClienteController::nameGiven()
{
    const QString typed = alertVC1->textFields().first()->text();
    // An empty name stores nothing and leaves the pad hidden, but the orientation lock below still
    // changes.
    if (!typed.isEmpty()) {
        showPad(true);
        // A signature drawn for someone else never goes under this name.
        if (InProgressSheet::readText(InProgressSheet::ClienteName) != typed)
            InProgressSheet::remove(InProgressSheet::FirmaCliente);
        InProgressSheet::remove(InProgressSheet::ClienteName);
        platform::UserDefaults::standard().setValue(InProgressSheet::ClienteName, typed);
    }
    lockScreenOrientation(8, 3);
}

void FirmaClienteController::didDraw(platform::SignaturePad *)
{
    // Any stroke sets this flag; only ClearSignatureBtn resets it, so a save after clearing gets
    // the "No hay firma" warning.
    firma = true;
}

void FirmaClienteController::didBegin(platform::SignaturePad *)
{
    // Controls go fully transparent when a stroke starts; didEnd brings them back to full opacity.
    fadeControls(0.0);
}

void FirmaClienteController::didEnd(platform::SignaturePad *)
{
    qCDebug(lcSheet) << "fin";
    fadeControls(1.0);
}

void FirmaClienteController::fadeControls(qreal opacity)
{
    // The fade runs over fadeMs, 100 ms, and touches only these four widgets, not the pad or
    // caption.
    fadeSignatureControls({ Atras.data(), Titulo.data(), save.data(), erase.data() }, opacity, fadeMs);
}

void FirmaClienteController::ClearSignatureBtn()
{
    ClientSignature->clear();
    firma = false;
}

void FirmaClienteController::SaveBtnSignature()
{
    // Without a stroke nothing is stored and the screen stays open for signing.
    if (!firma) {
        auto *alert = new platform::AlertView(
            QStringLiteral("Advertencia"), QStringLiteral("No hay firma"), QStringLiteral("problem"));
        alert->addButton(QStringLiteral("OK"), secondaryStyle);
        alert->show(this);
        return;
    }
    const QByteArray png = SignatureText::pngData(platform::renderedImage(ClientSignature));
    // An empty PNG removes any earlier stored signature instead of leaving a stale one in place.
    if (png.isEmpty())
        InProgressSheet::remove(InProgressSheet::FirmaCliente);
    else
        platform::UserDefaults::standard().setValue(
            InProgressSheet::FirmaCliente, SignatureText::encode(png));
    // Reached after either branch, so the screen closes whether a signature was stored or removed.
    dismiss(true);
}

void FirmaClienteController::BackButton()
{
    auto *alert = new platform::AlertView(QStringLiteral("Advertencia"),
        QStringLiteral("¿Seguro que el cliente desea omitir la firma?"), QStringLiteral("problem"));
    // "Omitir firma" leaves without touching the stored name or signature; "Firmar" only closes
    // the alert and returns to the pad.
    alert->addButton(QStringLiteral("Omitir firma"), secondaryStyle, [this] { dismiss(true); });
    alert->addButton(QStringLiteral("Firmar"), secondaryStyle);
    alert->show(this);
}
