#include "account/SignatureController.h"
#include "account/AccountScreens.h"

#include "account/LoggedInViewController.h"
#include "common/ApplyCardShadow.h"
#include "platform/app/Clock.h"
#include "platform/app/Device.h"
#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "shell/FrontSegue.h"
#include "shell/OrientationLock.h"
#include "technician/SignatureText.h"
#include "technician/TechnicianIdentity.h"
#include "technician/UserRecord.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using platform::DeviceOrientation;
using platform::StyledButton;
using platform::Theme;

namespace {

constexpr int fadeMs = 200;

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

SignatureController::SignatureController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("SignatureController"));
}

void SignatureController::loadView()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    atrasBtn = new QToolButton(this);
    atrasBtn->setObjectName(QStringLiteral("atrasBtn"));
    atrasBtn->setAccessibleName(QStringLiteral("Atrás"));
    atrasBtn->setToolTip(QStringLiteral("Atrás"));
    atrasBtn->setIcon(platform::Assets::icon(QStringLiteral("back")));
    atrasBtn->setIconSize(QSize(24, 24));
    atrasBtn->setFixedSize(40, 40);
    atrasBtn->setAutoRaise(true);
    atrasBtn->setCursor(Qt::PointingHandCursor);
    atrasBtn->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                       "QToolButton:pressed { background: rgba(0,0,0,0.08); }"));
    connect(atrasBtn, &QToolButton::clicked, this, &SignatureController::atras);
    Titulo = new QLabel(QStringLiteral("Firma del técnico"), this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    Titulo->setFont(Theme::font(20, QFont::Bold));
    Titulo->setStyleSheet(QStringLiteral("color: #1F3A5F; background: transparent;"));
    top->addWidget(atrasBtn);
    top->addWidget(Titulo, 1);
    top->addSpacing(40);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(16);
    signatureBg = new QFrame(this);
    signatureBg->setObjectName(QStringLiteral("signatureBg"));
    auto *bgBox = new QVBoxLayout(signatureBg);
    bgBox->setContentsMargins(12, 12, 12, 12);
    signatureView = new platform::SignaturePad(signatureBg);
    signatureView->setObjectName(QStringLiteral("signatureView"));
    signatureView->setAccessibleName(QStringLiteral("Firma"));
    signatureView->setStrokeColor(Theme::signatureInk());
    bgBox->addWidget(signatureView);
    middle->addWidget(signatureBg, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    SaveButton = new StyledButton(QStringLiteral("Guardar"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setAccessibleName(SaveButton->text());
    SaveButton->setFixedSize(140, Theme::controlHeight);
    connect(SaveButton, &QPushButton::clicked, this, &SignatureController::imagen);
    eraseButton = new StyledButton(QStringLiteral("Borrar"), this);
    eraseButton->setObjectName(QStringLiteral("eraseButton"));
    eraseButton->setAccessibleName(eraseButton->text());
    eraseButton->setButtonStyle(StyledButton::Style::Outlined);
    eraseButton->setFixedSize(140, Theme::controlHeight);
    connect(eraseButton, &QPushButton::clicked, this, &SignatureController::clearSignature);
    buttons->addWidget(SaveButton);
    buttons->addWidget(eraseButton);
    buttons->addStretch(1);
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);
}

void SignatureController::viewDidLoad()
{
    ref = platform::cloud::Database::database().reference();
    signatureView->setDelegate(this);
    signatureView->setBackgroundColor(Qt::transparent);
    signatureBg->setStyleSheet(QStringLiteral("#signatureBg { background: white; border-radius: 10px; }"));
    applyCardShadow(signatureBg);
    applyVisibilityRule();
}

void SignatureController::viewDidAppear(bool)
{
    lockScreenOrientation(8, 3);
}

void SignatureController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void SignatureController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    const QSize from = event->oldSize();
    const QSize to = event->size();
    // A turn of the interface is a change between a wide and a tall size.
    if (isViewLoaded() && from.isValid() && (from.width() > from.height()) != (to.width() > to.height())) {
        qCDebug(lcShell) << (to.width() > to.height() ? "Landscape" : "Portrait");
        applyVisibilityRule();
    }
}

void SignatureController::applyVisibilityRule()
{
    // The device, not the interface: the pad waits until the phone has really been turned.
    const DeviceOrientation held = platform::Device::current().orientation();
    const bool sideways
        = held == DeviceOrientation::LandscapeLeft || held == DeviceOrientation::LandscapeRight;
    for (QWidget *w : { static_cast<QWidget *>(signatureView), static_cast<QWidget *>(signatureBg),
             static_cast<QWidget *>(SaveButton), static_cast<QWidget *>(eraseButton) })
        w->setVisible(sideways);
}

void SignatureController::didBegin(platform::SignaturePad *)
{
    fadeControls(0.0);
}

void SignatureController::didEnd(platform::SignaturePad *)
{
    fadeControls(1.0);
}

void SignatureController::fadeControls(qreal opacity)
{
    for (QWidget *w : { static_cast<QWidget *>(eraseButton), static_cast<QWidget *>(SaveButton),
             static_cast<QWidget *>(atrasBtn.data()), static_cast<QWidget *>(Titulo.data()) })
        setOpacity(w, opacity);
}

void SignatureController::clearSignature()
{
    signatureView->clear();
}

void SignatureController::imagen()
{
    const QString path = TechnicianIdentity::signatureFilePath();
    // One drawing serves the file and the record, so both hold the same signature.
    const QByteArray png = SignatureText::pngData(platform::renderedImage(signatureView));
    if (png.isEmpty()) {
        qCWarning(lcShell) << "signature: the pad gave no image; nothing saved";
        return;
    }
    // Written whole beside the old file and then put in its place: until then the stored
    // signature and "FirmaURL" stay as they were.
    QString error;
    if (!platform::FileOps::writeFile(path, png, &error)) {
        qCWarning(lcShell) << "error saving file:" << error;
        return;
    }
    qCDebug(lcShell) << "file saved";
    TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());

    const QString text = SignatureText::encode(png);
    qCDebug(lcShell) << "signature text of" << text.size() << "characters";
    const auto user = platform::cloud::Auth::auth().currentUser();
    if (user) {
        UserRecord::reference(ref, user->uid())
            .childKey(UserRecord::firmaKey)
            .setValue(text, [](const platform::cloud::CloudError &e) {
                if (e)
                    qCWarning(lcShell) << "error" << e.message;
                else
                    qCDebug(lcShell) << "success";
            });
    } else {
        qCWarning(lcShell) << "signature: nobody is signed in; the record keeps its signature";
    }
    performFrontSegue(this, QLatin1String(accountscreens::toProfileSignature), this);
}

void SignatureController::atras()
{
    if (qobject_cast<LoggedInViewController *>(presentingViewController())) {
        dismiss(true);
        return;
    }
    if (revealViewController() || presentingViewController()) {
        // Opened right after a registration: the account exists and is signed in, so the way
        // back leads to its profile rather than to the finished form.
        performFrontSegue(this, QLatin1String(accountscreens::toProfileSignature), this);
    }
}
