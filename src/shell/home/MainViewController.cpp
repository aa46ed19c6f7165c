#include "shell/home/MainViewController.h"

#include "common/ApplyCardShadow.h"
#include "common/CustomPopOverViewBtn.h"
#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/UrlOpener.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/MorphingLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"
#include "shell/home/HomeLook.h"
#include "shell/menu/SideViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::DataSnapshot;

namespace {

constexpr int phraseIntervalMs = 2200;
constexpr int hintDurationMs = 5000;
using homelook::avatarSize;

// The avatar drawn into a circle: a border of width 1 in a clear colour, clipped to the round.
QPixmap roundAvatar(int size)
{
    const qreal ratio = 2.0;
    QPixmap round(QSize(size, size) * ratio);
    round.setDevicePixelRatio(ratio);
    round.fill(Qt::transparent);
    QPainter p(&round);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, size, size));
    p.setClipPath(clip);
    p.fillRect(QRectF(0, 0, size, size), Theme::accentTint());
    p.drawPixmap(QRect(0, 0, size, size),
        platform::Assets::pixmap(QStringLiteral("social-normal"), QSize(size, size)));
    p.setClipping(false);
    p.setPen(QPen(Qt::transparent, 1));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return round;
}

} // namespace

MainViewController::MainViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("MainViewController"));
    setTitle(QStringLiteral("Inicio"));
}

MainViewController::~MainViewController()
{
    // While the hint is up the pop-over holds customView4 rather than this screen: it still ends
    // with the screen, which also closes the pop-over.
    delete customView4;
}

QString MainViewController::applicationVersion()
{
    return QStringLiteral(NUVAPP_VERSION);
}

void MainViewController::loadView()
{
    screenstyle::stylePage(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Inicio"), this);
    menuButton = header->menuButton();
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(
        homelook::pageMargin, homelook::pageTop, homelook::pageMargin, homelook::pageTop);
    body->setSpacing(homelook::cardGap);
    layout->addLayout(body, 1);

    auto *hero = new QFrame(this);
    hero->setObjectName(QStringLiteral("heroCard"));
    hero->setStyleSheet(
        QStringLiteral("#heroCard { border-radius: %1px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                       " stop:0 %2, stop:1 %3); }"
                       "QLabel { background: transparent; color: white; }")
            .arg(homelook::heroRadius)
            .arg(homelook::heroStart().name(), homelook::heroEnd().name()));
    auto *heroLayout = new QVBoxLayout(hero);
    heroLayout->setContentsMargins(20, 26, 20, 30);
    heroLayout->setSpacing(14);

    NuvLogo = new QLabel(QStringLiteral("NuvApp"), hero);
    NuvLogo->setObjectName(QStringLiteral("NuvLogo"));
    NuvLogo->setAlignment(Qt::AlignCenter);
    NuvLogo->setFont(Theme::font(30, QFont::Bold));
    heroLayout->addWidget(NuvLogo);

    image = new QLabel(hero);
    image->setObjectName(QStringLiteral("image"));
    image->setFixedSize(avatarSize, avatarSize);
    image->setAccessibleName(QStringLiteral("Avatar"));
    heroLayout->addWidget(image, 0, Qt::AlignHCenter);

    auto *welcome = new QLabel(QStringLiteral("Servicio técnico de campo"), hero);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 15px;"));
    heroLayout->addWidget(welcome);

    Phrase = new platform::MorphingLabel(hero);
    Phrase->setObjectName(QStringLiteral("Phrase"));
    Phrase->setAlignment(Qt::AlignCenter);
    Phrase->setFont(Theme::font(24, QFont::DemiBold));
    Phrase->setMinimumHeight(40);
    heroLayout->addWidget(Phrase);
    body->addWidget(hero);

    UpdateBtn = new platform::StyledButton(QStringLiteral("Actualizar NuvApp"), this);
    UpdateBtn->setObjectName(QStringLiteral("UpdateBtn"));
    UpdateBtn->setMinimumHeight(Theme::controlHeight);
    // Shown only once the database announces a version other than this one.
    UpdateBtn->hide();
    connect(UpdateBtn, &QPushButton::clicked, this, &MainViewController::downloadapp);
    body->addWidget(UpdateBtn);

    auto *tip = screenstyle::makeCard(this, QStringLiteral("tipCard"));
    auto *tipLayout = new QHBoxLayout(tip);
    tipLayout->setContentsMargins(16, 16, 16, 16);
    tipLayout->setSpacing(14);
    auto *tipIcon = new QLabel(tip);
    tipIcon->setPixmap(platform::Assets::pixmap(QStringLiteral("tools-1"), QSize(40, 40)));
    tipLayout->addWidget(tipIcon, 0, Qt::AlignTop);
    // Two plain labels rather than one of rich text: a label of rich text lays itself out through a
    // whole text document, on the way to the home screen's first frame.
    auto *tipTexts = new QVBoxLayout;
    tipTexts->setContentsMargins(0, 0, 0, 0);
    tipTexts->setSpacing(0);
    const QString tipColor = QStringLiteral("color: %1; font-size: 14px;").arg(Theme::text().name());
    auto *tipTitle = new QLabel(QStringLiteral("¿Qué haremos hoy?"), tip);
    tipTitle->setTextFormat(Qt::PlainText);
    tipTitle->setStyleSheet(tipColor + QStringLiteral(" font-weight: bold;"));
    auto *tipText = new QLabel(
        QStringLiteral(
            "Abre el menú para registrar un servicio, consultar tu perfil o revisar tus estadísticas."),
        tip);
    tipText->setTextFormat(Qt::PlainText);
    tipText->setWordWrap(true);
    tipText->setStyleSheet(tipColor);
    tipTexts->addWidget(tipTitle);
    tipTexts->addWidget(tipText);
    tipLayout->addLayout(tipTexts, 1);
    body->addWidget(tip);
    body->addStretch(1);

    auto *footer = screenstyle::makeCaption(QStringLiteral("Versión %1").arg(applicationVersion()), this);
    footer->setObjectName(QStringLiteral("versionLbl"));
    footer->setAlignment(Qt::AlignCenter);
    body->addWidget(footer);

    customView4 = new CustomPopOverViewBtn(QRect(0, 0, 150, 60), this);
    customView4->setObjectName(QStringLiteral("customView4"));
    customView4->hide();
}

void MainViewController::viewDidLoad()
{
    ref = platform::cloud::Database::database().reference();
    const QString version = applicationVersion();
    qCDebug(lcShell).noquote() << "La version actual es " + version;
    ref.child(QStringLiteral("/Version")).observe(this, [this, version](const DataSnapshot &snapshot) {
        checkVersion(snapshot, version);
    });

    // No shadow shows until the first phrase step gives it a colour. The label draws it itself:
    // a graphics effect would draw and blur the letters again at every repaint of the label.
    Phrase->setTextShadow(Qt::transparent, 0.7);

    customView4->Title->setWordWrap(true);
    customView4->Title->setText(QStringLiteral("Deberías actualizar a la versión más reciente de NuvApp"));

    attachSideMenu(this, menuButton);

    ElTimer = new platform::Timer(this);
    connect(ElTimer, &platform::Timer::timeout, this, &MainViewController::Frases);
    ElTimer->start(phraseIntervalMs);

    image->setPixmap(roundAvatar(avatarSize));

    handOverHomeController();
}

void MainViewController::handOverHomeController()
{
    platform::RevealController *reveal = revealViewController();
    if (!reveal)
        return;
    auto *rear = qobject_cast<platform::NavigationController *>(reveal->rearViewController());
    if (!rear)
        return;
    auto *side = qobject_cast<SideViewController *>(rear->topViewController());
    if (side && navigationController())
        side->setHomeController(navigationController());
}

void MainViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void MainViewController::viewDidAppear(bool)
{
    attachSideMenu(this, menuButton);
    lockScreenOrientation(2, 1);
}

void MainViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void MainViewController::Frases()
{
    Phrase->setTextShadow(Qt::black, 2.0);
    i = i < textArray.size() - 1 ? i + 1 : 0;
    Phrase->setText(textArray.at(i));
}

void MainViewController::checkVersion(const DataSnapshot &snapshot, const QString &ownVersion)
{
    qCDebug(lcShell) << "Version snapshot:" << snapshot.key() << snapshot.value();
    if (!snapshot.isString())
        return;
    // Any difference asks for an update: an older announced version too. Versions are not ordered.
    if (snapshot.toString() == ownVersion) {
        qCDebug(lcShell) << "Estas al dia";
        UpdateBtn->hide();
        // A hint still up would point at a button that is no longer there.
        platform::Popover *current = platform::Popover::current();
        if (current && current->content() == customView4)
            platform::Popover::dismiss(true);
        return;
    }
    qCDebug(lcShell) << "Necesario actualizar";
    UpdateBtn->show();
    showUpdateHint();
}

void MainViewController::showUpdateHint()
{
    // A hint anchored to a button of a screen that is not in front would float over another one;
    // the button still waits on the home screen.
    if (!isOnView() || !window()->isVisible())
        return;
    if (!platform::Popover::show(customView4, UpdateBtn, std::nullopt, true))
        return;
    // Each hint closes 5 s after it was shown; an earlier hint's timer leaves a newer one alone.
    const quint64 shown = ++hintShown_;
    platform::MainQueue::after(hintDurationMs, this, [this, shown] {
        platform::Popover *current = platform::Popover::current();
        if (shown == hintShown_ && current && current->content() == customView4)
            platform::Popover::dismiss(true);
    });
}

void MainViewController::downloadapp()
{
    const QUrl link(platform::cloud::CloudApp::config().updateUrl);
    if (!link.isValid() || link.isEmpty()) {
        qCWarning(lcShell) << "no update link in the configuration";
    } else if (!platform::UrlOpener::open(link)) {
        qCWarning(lcShell) << "the update link could not be opened:" << link.toString();
    } else {
        return;
    }
    // The button stays: the technician may try again once a program can open the page.
    showAlert(this, QStringLiteral("Actualizar NuvApp"),
        QStringLiteral("No se pudo abrir la página de actualización."), QStringLiteral("problem"),
        { closingAction() });
}
