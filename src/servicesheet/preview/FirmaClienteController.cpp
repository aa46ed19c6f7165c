#include "servicesheet/preview/FirmaClienteController.h"

#include "common/ApplyCardShadow.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertButton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Assets.h"
#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/InProgressSheet.h"
#include "shell/OrientationLock.h"
#include "technician/SignatureText.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

using platform::StyledButton;
using platform::Theme;

namespace {

constexpr int fadeMs = 100;
constexpr int secondaryStyle = 1;

void setOpacity(QWidget *widget, qreal opacity)
{
    if (!widget)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    const int ms = platform::Animation::duration(fadeMs);
    if (ms <= 0) {
        effect->setOpacity(opacity);
        return;
    }
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(ms);
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

FirmaClienteController::FirmaClienteController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("FirmaClienteController"));
}

FirmaClienteController::~FirmaClienteController()
{
    if (ClientSignature)
        ClientSignature->setDelegate(nullptr);
}

void FirmaClienteController::loadView()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    backButton = new QToolButton(this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setAccessibleName(QStringLiteral("Atrás"));
    backButton->setToolTip(QStringLiteral("Atrás"));
    backButton->setIcon(platform::Assets::icon(QStringLiteral("back")));
    backButton->setIconSize(QSize(24, 24));
    backButton->setFixedSize(40, 40);
    backButton->setAutoRaise(true);
    backButton->setCursor(Qt::PointingHandCursor);
    connect(backButton, &QToolButton::clicked, this, &FirmaClienteController::BackButton);
    Atras = backButton;
    Titulo = new QLabel(QStringLiteral("Firma del cliente"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    Titulo->setFont(Theme::font(20, QFont::Bold));
    Titulo->setStyleSheet(QStringLiteral("color: #1F3A5F; background: transparent;"));
    top->addWidget(backButton);
    top->addWidget(Titulo, 1);
    top->addSpacing(40);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(16);
    auto *padColumn = new QVBoxLayout;
    padColumn->setSpacing(6);
    signatureBg = new QFrame(this);
    signatureBg->setObjectName(QStringLiteral("signatureBg"));
    auto *bgBox = new QVBoxLayout(signatureBg);
    bgBox->setContentsMargins(12, 12, 12, 12);
    ClientSignature = new platform::SignaturePad(signatureBg);
    ClientSignature->setObjectName(QStringLiteral("ClientSignature"));
    ClientSignature->setAccessibleName(QStringLiteral("Firma del cliente"));
    ClientSignature->setStrokeColor(Theme::signatureInk());
    bgBox->addWidget(ClientSignature);
    padColumn->addWidget(signatureBg, 1);
    clientSLabel = new QLabel(QStringLiteral("Firme dentro del recuadro"), this);
    clientSLabel->setObjectName(QStringLiteral("clientSLabel"));
    clientSLabel->setAlignment(Qt::AlignCenter);
    clientSLabel->setFont(Theme::font(Theme::captionSize));
    clientSLabel->setStyleSheet(QStringLiteral("color: #5F6B7A; background: transparent;"));
    padColumn->addWidget(clientSLabel);
    middle->addLayout(padColumn, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    SaveSignature = new StyledButton(QStringLiteral("Guardar"), this);
    SaveSignature->setObjectName(QStringLiteral("SaveSignature"));
    SaveSignature->setAccessibleName(SaveSignature->text());
    SaveSignature->setFixedSize(140, Theme::controlHeight);
    connect(SaveSignature, &QPushButton::clicked, this, &FirmaClienteController::SaveBtnSignature);
    EraseSignature = new StyledButton(QStringLiteral("Borrar"), this);
    EraseSignature->setObjectName(QStringLiteral("EraseSignature"));
    EraseSignature->setAccessibleName(EraseSignature->text());
    EraseSignature->setButtonStyle(StyledButton::Style::Outlined);
    EraseSignature->setFixedSize(140, Theme::controlHeight);
    connect(EraseSignature, &QPushButton::clicked, this, &FirmaClienteController::ClearSignatureBtn);
    save = SaveSignature;
    erase = EraseSignature;
    buttons->addWidget(SaveSignature);
    buttons->addWidget(EraseSignature);
    buttons->addStretch(1);
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);
}

void FirmaClienteController::viewDidLoad()
{
    ClientSignature->setDelegate(this);
    ClientSignature->setBackgroundColor(Qt::transparent);
    signatureBg->setStyleSheet(QStringLiteral("#signatureBg { background: white; border-radius: 10px; }"));
    applyCardShadow(signatureBg);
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
    EnableBtnWith_sender();
}

void FirmaClienteController::viewDidAppear(bool)
{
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
    firma = true;
}

void FirmaClienteController::didBegin(platform::SignaturePad *)
{
    fadeControls(0.0);
}

void FirmaClienteController::didEnd(platform::SignaturePad *)
{
    qCDebug(lcSheet) << "fin";
    fadeControls(1.0);
}

void FirmaClienteController::fadeControls(qreal opacity)
{
    for (QWidget *w : { static_cast<QWidget *>(Atras.data()), static_cast<QWidget *>(Titulo.data()),
             static_cast<QWidget *>(save.data()), static_cast<QWidget *>(erase.data()) })
        setOpacity(w, opacity);
}

void FirmaClienteController::ClearSignatureBtn()
{
    ClientSignature->clear();
    firma = false;
}

void FirmaClienteController::SaveBtnSignature()
{
    if (!firma) {
        auto *alert = new platform::AlertView(
            QStringLiteral("Advertencia"), QStringLiteral("No hay firma"), QStringLiteral("problem"));
        alert->addButton(QStringLiteral("OK"), secondaryStyle);
        alert->show(this);
        return;
    }
    const QByteArray png = SignatureText::pngData(platform::renderedImage(ClientSignature));
    if (png.isEmpty())
        InProgressSheet::remove(InProgressSheet::FirmaCliente);
    else
        platform::UserDefaults::standard().setValue(
            InProgressSheet::FirmaCliente, SignatureText::encode(png));
    dismiss(true);
}

void FirmaClienteController::BackButton()
{
    auto *alert = new platform::AlertView(QStringLiteral("Advertencia"),
        QStringLiteral("¿Seguro que el cliente desea omitir la firma?"), QStringLiteral("problem"));
    alert->addButton(QStringLiteral("Omitir firma"), secondaryStyle, [this] { dismiss(true); });
    alert->addButton(QStringLiteral("Firmar"), secondaryStyle);
    alert->show(this);
}
