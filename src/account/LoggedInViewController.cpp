/*
 * Builds the technician's profile screen and fills it from the device's stored identity, falling
 * back to the signed-in account and session for anything missing. loadView lays out a header, an
 * identity card (avatar, name, surname, address) and a signature card with the two action buttons.
 * viewDidLoad must follow it, since it dereferences every widget built there. viewDidLoad reads
 * TechnicianIdentity and shows a signature from the device file when TechnicianSession reports it
 * usable; otherwise it asks the current session to restore one. Through session_ the screen keeps
 * listening to the session's name, surname and signature signals while it lives.
 */
#include "account/LoggedInViewController.h"
#include "account/AccountScreens.h"

#include "common/ApplyCardShadow.h"
#include "common/AspectImageView.h"
#include "common/ScreenHeader.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ShrinkLabel.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WrapLabel.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"
#include "technician/TechnicianIdentity.h"
#include "technician/TechnicianSession.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ShrinkLabel;
using platform::StyledButton;
using platform::Theme;
using platform::WrapLabel;

namespace {

// Shared setup for the name, surname and address labels. The template lets the same code build
// both ShrinkLabel and WrapLabel, so Label must offer setAlignment, setFont and setStyleSheet.
// Text is dark on a transparent background so the white card shows through.
template<typename Label>
Label *identityLabel(const QString &objectName, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new Label(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(pixelSize, weight));
    label->setStyleSheet(QStringLiteral("color: #1C2533; background: transparent;"));
    return label;
}

// The labels' soft light-grey halo.
void applyLabelShadow(QWidget *label)
{
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(QColor(Qt::lightGray));
    shadow->setBlurRadius(3);
    shadow->setOffset(0, 0);
    label->setGraphicsEffect(shadow);
}

// Small muted heading placed above each value and above the signature card. Callers may realign
// it, as loadView does for the signature title.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(Theme::captionSize, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: #5F6B7A; background: transparent; letter-spacing: 1px;"));
    return label;
}

// Draws the 88×88 placeholder avatar: a tinted circle with the profile icon centred on it. The
// image is 176×176 pixels with a device pixel ratio of 2, so all drawing uses logical units. The
// 44×44 icon sits at (22, 22), which is (88 − 44) / 2 on each side. If the asset cannot be loaded,
// only the circle is returned.
QImage avatarImage()
{
    const int side = 88 * 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::accentTint());
    p.drawEllipse(QRectF(0, 0, 88, 88));
    const QImage icon = platform::Assets::image(QStringLiteral("menu-perfil"), QSize(44, 44) * 2);
    if (!icon.isNull())
        p.drawImage(QRectF(22, 22, 44, 44), icon);
    return image;
}

} // namespace

LoggedInViewController::LoggedInViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("LoggedInViewController"));
}

void LoggedInViewController::loadView()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Perfil"), this);
    // Kept so installSideMenu can attach the side menu to this button in viewDidLoad.
    menuButton = header->menuButton();
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 24);
    body->setSpacing(14);
    body->addWidget(buildIdentityCard());
    auto *firmaTitle = caption(QStringLiteral("FIRMA DEL TÉCNICO"), this);
    firmaTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    body->addSpacing(4);
    body->addWidget(firmaTitle);
    body->addWidget(buildSignatureCard());
    body->addStretch(1);

    // The label starts as for no signature; the imageChanged handler in buildSignatureCard
    // relabels it. That handler reads firmaButton_, which exists only from here on, after the card
    // was built, so it must not run before this line.
    firmaButton_ = new StyledButton(QStringLiteral("Registrar firma"), this);
    firmaButton_->setObjectName(QStringLiteral("FirmaButton"));
    firmaButton_->setAccessibleName(firmaButton_->text());
    firmaButton_->setFixedHeight(Theme::controlHeight);
    connect(firmaButton_, &QPushButton::clicked, this, &LoggedInViewController::FirmaBtn);
    body->addWidget(firmaButton_);

    logOutButton_ = new StyledButton(QStringLiteral("Cerrar sesión"), this);
    logOutButton_->setObjectName(QStringLiteral("LogOutButton"));
    logOutButton_->setAccessibleName(logOutButton_->text());
    logOutButton_->setButtonStyle(StyledButton::Style::Outlined);
    logOutButton_->setColor(Theme::error());
    logOutButton_->setFixedHeight(Theme::controlHeight);
    connect(logOutButton_, &QPushButton::clicked, this, &LoggedInViewController::LogOut);
    body->addWidget(logOutButton_);
    layout->addLayout(body, 1);
}

QWidget *LoggedInViewController::buildIdentityCard()
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("identityCard"));
    card->setStyleSheet(QStringLiteral("#identityCard { background: white; border-radius: 10px; }"));
    applyCardShadow(card);

    auto *box = new QVBoxLayout(card);
    box->setContentsMargins(18, 20, 18, 20);
    box->setSpacing(4);

    ProfileImage = new AspectImageView(card);
    ProfileImage->setObjectName(QStringLiteral("ProfileImage"));
    ProfileImage->setFixedSize(88, 88);
    ProfileImage->setImage(avatarImage());
    box->addWidget(ProfileImage, 0, Qt::AlignHCenter);
    box->addSpacing(10);

    NameLbl = identityLabel<ShrinkLabel>(QStringLiteral("NameLbl"), 24, QFont::Bold, card);
    apellidoLbl = identityLabel<ShrinkLabel>(QStringLiteral("apellidoLbl"), 20, QFont::DemiBold, card);
    // An address shrunk to fit one line gets too small to read: it keeps its size and takes a
    // second line instead, ending with "…" only if even two are not enough.
    EmailLbl = identityLabel<WrapLabel>(QStringLiteral("EmailLbl"), Theme::bodySize, QFont::Normal, card);
    EmailLbl->setMaximumLineCount(2);
    box->addWidget(caption(QStringLiteral("NOMBRE"), card));
    box->addWidget(NameLbl);
    box->addSpacing(6);
    box->addWidget(caption(QStringLiteral("APELLIDO"), card));
    box->addWidget(apellidoLbl);
    box->addSpacing(6);
    box->addWidget(caption(QStringLiteral("CORREO ELECTRÓNICO"), card));
    box->addWidget(EmailLbl);
    return card;
}

QWidget *LoggedInViewController::buildSignatureCard()
{
    SignatureView = new QFrame(this);
    SignatureView->setObjectName(QStringLiteral("SignatureView"));
    SignatureView->setFixedHeight(170);
    auto *box = new QVBoxLayout(SignatureView);
    box->setContentsMargins(16, 12, 16, 12);
    FirmaImage = new AspectImageView(SignatureView);
    FirmaImage->setObjectName(QStringLiteral("FirmaImage"));
    FirmaImage->setAccessibleName(QStringLiteral("Firma"));
    box->addWidget(FirmaImage);

    signatureHint_ = new QLabel(QStringLiteral("Aún no hay una firma guardada."), SignatureView);
    signatureHint_->setObjectName(QStringLiteral("signatureHint"));
    signatureHint_->setAlignment(Qt::AlignCenter);
    signatureHint_->setStyleSheet(QStringLiteral("color: #98A2AE; background: transparent;"));
    signatureHint_->setFont(Theme::font(Theme::bodySize));
    box->addWidget(signatureHint_);
    // Every image change, including one to a null image, flips the card between hint and signature
    // and relabels the pad button to match. The button's accessible name is kept equal to its
    // visible text.
    connect(FirmaImage, &AspectImageView::imageChanged, this, [this] {
        signatureHint_->setVisible(!FirmaImage->hasImage());
        FirmaImage->setVisible(FirmaImage->hasImage());
        firmaButton_->setText(
            FirmaImage->hasImage() ? QStringLiteral("Cambiar firma") : QStringLiteral("Registrar firma"));
        firmaButton_->setAccessibleName(firmaButton_->text());
    });
    // Hidden until an image is set, so a freshly built screen shows the hint.
    FirmaImage->hide();
    return SignatureView;
}

void LoggedInViewController::installSideMenu()
{
    attachSideMenu(this, menuButton);
}

void LoggedInViewController::viewDidLoad()
{
    installSideMenu();
    ref = platform::cloud::Database::database().reference();

    for (QWidget *label : { static_cast<QWidget *>(NameLbl), static_cast<QWidget *>(apellidoLbl),
             static_cast<QWidget *>(EmailLbl) })
        applyLabelShadow(label);

    // Each value is optional. An absent key shows as an empty label here and is passed on to
    // fillMissingIdentity as missing.
    const auto email = TechnicianIdentity::email();
    const auto name = TechnicianIdentity::name();
    const auto apellido = TechnicianIdentity::apellido();
    const auto prefix = TechnicianIdentity::prefix();

    SignatureView->setStyleSheet(
        QStringLiteral("#SignatureView { background: white; border-radius: 10px; }"));
    applyCardShadow(SignatureView);
    // Name and surname may shrink to fit, down to half their font size, e.g. the 24 px name no
    // smaller than 12 px.
    for (ShrinkLabel *label : { NameLbl, apellidoLbl })
        label->setMinimumScaleFactor(0.5);

    apellidoLbl->setText(apellido.value_or(QString()));
    NameLbl->setText(name.value_or(QString()));
    EmailLbl->setText(email.value_or(QString()));
    FirmaImage->setBackgroundColor(Qt::transparent);

    firma = TechnicianIdentity::firmaUrl();
    // A usable device file wins: it is shown now and no restore is started. Otherwise the current
    // session, if any, is asked to restore the signature from the record.
    const bool signatureUsable = TechnicianSession::hasUsableSignatureFile();
    if (signatureUsable)
        showSignature(QImage(TechnicianIdentity::currentSignatureFile()));

    // Runs before the restore branch and may already set session_, so the signatureChanged
    // connection below covers a session picked up by either path.
    fillMissingIdentity(!name, !apellido, !email, !prefix);
    if (!signatureUsable) {
        if (auto *session = TechnicianSession::current()) {
            session_ = session;
            // A later visit of the same sign-in shows what the running restore already has.
            if (!session->recordSignature().isNull())
                showSignature(session->recordSignature());
            session->startSignatureRestore();
        }
    }
    if (session_) {
        // UniqueConnection keeps repeated loads against the same session from connecting
        // showSignature more than once.
        connect(session_, &TechnicianSession::signatureChanged, this, &LoggedInViewController::showSignature,
            Qt::UniqueConnection);
    }
}

void LoggedInViewController::fillMissingIdentity(
    bool nameMissing, bool apellidoMissing, bool emailMissing, bool prefixMissing)
{
    // The address comes from the signed-in account. With no user the label is cleared, and only a
    // non-empty address is stored back into TechnicianIdentity.
    if (emailMissing) {
        const auto user = platform::cloud::Auth::auth().currentUser();
        const QString address = user ? user->email() : QString();
        EmailLbl->setText(address);
        if (!address.isEmpty())
            TechnicianIdentity::setEmail(address);
    }
    // A missing address alone needs no session.
    if (!nameMissing && !apellidoMissing && !prefixMissing)
        return;
    TechnicianSession *session = TechnicianSession::current();
    if (!session) {
        qCDebug(lcShell) << "profile: nobody is signed in; nothing to fill from";
        return;
    }
    session_ = session;
    // The labels follow the record while this screen lives, whichever visit started the fill.
    connect(session, &TechnicianSession::nameChanged, NameLbl, &QLabel::setText, Qt::UniqueConnection);
    connect(
        session, &TechnicianSession::apellidoChanged, apellidoLbl, &QLabel::setText, Qt::UniqueConnection);
    // Each fill is started only for a key that was missing. The prefix has no label on this
    // screen, so nothing here listens for its result.
    if (nameMissing)
        session->startNameFill();
    if (apellidoMissing)
        session->startApellidoFill();
    if (prefixMissing)
        session->startPrefixFill();
}

// Single entry point for the device file, the record copy and later restores alike.
void LoggedInViewController::showSignature(const QImage &image)
{
    FirmaImage->setImage(image);
}

void LoggedInViewController::viewWillAppear(bool)
{
    // The screen draws its own ScreenHeader, so the navigation bar stays hidden while it shows.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void LoggedInViewController::viewDidAppear(bool)
{
    // Paired with releaseScreenOrientation in viewWillDisappear; a change to one needs the other.
    lockScreenOrientation(2, 1);
}

void LoggedInViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void LoggedInViewController::FirmaBtn()
{
    performSegue(QLatin1String(accountscreens::toFirma), this);
}

void LoggedInViewController::LogOut()
{
    // A true result from TechnicianSession::logOut() ends here and the screen stays as it is. Only
    // a false result segues back to sign-in through ReturnLog.
    if (TechnicianSession::logOut())
        return;
    performSegue(QLatin1String(accountscreens::returnLog), this);
}
