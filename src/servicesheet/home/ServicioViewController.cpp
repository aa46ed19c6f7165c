/*
 * Builds the services home screen: a banner, three action cards, a hidden progress ring and web
 * view, and a fan of three buttons under a round main button placed over the banner outside the
 * layouts. The main button flips menudsp through openingAnimation and closingAnimation, which
 * slide the fan from where it stands and turn the "+" icon. A press on the page, the app going
 * inactive or the screen disappearing closes an open fan. A new sheet needs a signed-in user and
 * one read of the connection state. It then opens the form, refuses while the user's sheets wait
 * for upload, or offers recovery.
 */
#include "servicesheet/home/ServicioViewController.h"

#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressRing.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/web/WebView.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/UploadQueue.h"
#include "servicesheet/sync/SyncRun.h"
#include "shell/AttachSideMenu.h"
#include "shell/OrientationLock.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using platform::Theme;
using platform::cloud::DataSnapshot;

namespace {

// This value goes through platform::Animation::duration. The code treats a result of 0 or less as
// no animation.
constexpr int fanMs = 300;
constexpr int morebtnSize = 56;
// Fan buttons are 176 by 46 against the 56 main button. placeFan centres them on it vertically,
// (56 - 46) / 2 = 5 below its top.
constexpr int fanButtonWidth = 176;
constexpr int fanButtonHeight = 46;
const QColor morebtnColor(QStringLiteral("#FFCD02"));

// The main button's "+" turned by degrees: a quarter turn makes it read as a cross-like close.
QIcon plusIcon(qreal degrees)
{
    // The icon is drawn at twice its 28 by 28 size with a device pixel ratio of 2. The strokes are
    // drawn after translating to the centre (14,14) and rotating, so the turn is about the middle.
    const qreal ratio = 2.0;
    QPixmap pm(QSize(28, 28) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(14, 14);
    p.rotate(degrees);
    p.setPen(QPen(QColor(0x1F, 0x3A, 0x5F), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-8, 0), QPointF(8, 0));
    p.drawLine(QPointF(0, -8), QPointF(0, 8));
    p.drawEllipse(QPointF(0, 0), 1.2, 1.2);
    return QIcon(pm);
}

// A white pill button of the fan. The border radius is half the 46 height, 23, so the ends are
// round. The drop shadow is its one graphics effect.
QPushButton *makeFanButton(QWidget *parent, const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setIcon(platform::Assets::icon(icon));
    button->setIconSize(QSize(26, 26));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(15, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                                         " border-radius: %2px; padding: 0 14px; text-align: left; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(Theme::text().name())
                              .arg(fanButtonHeight / 2)
                              .arg(Theme::accentTint().name()));
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setColor(QColor(0, 0, 0, 90));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(10);
    button->setGraphicsEffect(shadow);
    return button;
}

// A large card button of the screen: an icon, a title and a line that says what it does.
QPushButton *makeActionCard(
    QWidget *parent, const QString &name, const QString &title, const QString &detail, const QString &icon)
{
    auto *card = new QPushButton(parent);
    card->setObjectName(name);
    card->setAccessibleName(title);
    card->setCursor(Qt::PointingHandCursor);
    card->setMinimumHeight(84);
    // The selectors use the card's object name, so the white rounded background reaches the card
    // and not the labels inside it. cardRadius is cast to int for the number in the style.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: none; border-radius: %2px; }"
                                       "#%1:pressed { background: %3; }")
                            .arg(name)
                            .arg(int(Theme::cardRadius))
                            .arg(Theme::accentTint().name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    auto *image = new QLabel(card);
    image->setPixmap(platform::Assets::pixmap(icon, QSize(48, 48)));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(image);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, card);
    heading->setFont(Theme::font(17, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::text().name()));
    auto *line = screenstyle::makeCaption(detail, card);
    // The labels, like the icon above, let mouse events through, so a press on the icon or the
    // texts reaches the card button and clicks it.
    for (QLabel *label : { heading, line })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(8);
    card->setGraphicsEffect(shadow);
    return card;
}

void setAlpha(QWidget *widget, qreal alpha)
{
    // The fan buttons carry a drop shadow; their fading is done by hiding them at 0 and by the
    // opacity kept as a property, since a widget holds one graphics effect only.
    widget->setProperty("alpha", alpha);
    // The stored alpha is never drawn. It only decides visibility here, and alphaOf reads it back.
    widget->setVisible(alpha > 0);
}

} // namespace

ServicioViewController::ServicioViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("ServicioViewController"));
    setTitle(QStringLiteral("Servicios"));
}

ServicioViewController::~ServicioViewController() = default;

// Reads the alpha stored by setAlpha. A null button, or one never given an alpha, gives 0.
qreal ServicioViewController::alphaOf(QWidget *button)
{
    return button ? button->property("alpha").toReal() : 0;
}

void ServicioViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Servicios"), this);
    // menuButton is kept so that viewDidLoad can attach the side menu to it.
    menuButton = header->menuButton();
    layout->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(
        screenstyle::pageMargin, screenstyle::pageMargin, screenstyle::pageMargin, screenstyle::pageMargin);
    body->setSpacing(16);
    layout->addLayout(body, 1);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setMinimumHeight(150);
    Image->setStyleSheet(
        QStringLiteral("#Image { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                       " stop:0 #1E6FD9, stop:1 #1F3A5F); }"
                       "QLabel { background: transparent; color: white; }"));
    // The banner's icon and texts are laid out inside the Image label itself.
    auto *banner = new QHBoxLayout(Image);
    banner->setContentsMargins(20, 18, 20, 18);
    banner->setSpacing(14);
    auto *bannerIcon = new QLabel(Image);
    bannerIcon->setPixmap(platform::Assets::pixmap(QStringLiteral("menu-servicios"), QSize(64, 64)));
    banner->addWidget(bannerIcon, 0, Qt::AlignVCenter);
    auto *bannerText = new QVBoxLayout;
    auto *bannerTitle = new QLabel(QStringLiteral("Hojas de servicio"), Image);
    bannerTitle->setFont(Theme::font(19, QFont::Bold));
    bannerTitle->setWordWrap(true);
    auto *bannerLine
        = new QLabel(QStringLiteral("Registra el servicio de un equipo y envíalo a tu cliente."), Image);
    bannerLine->setWordWrap(true);
    bannerLine->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 14px;"));
    bannerText->addStretch(1);
    bannerText->addWidget(bannerTitle);
    bannerText->addWidget(bannerLine);
    bannerText->addStretch(1);
    banner->addLayout(bannerText, 1);
    // Room for the round main button of the fan in the banner's corner, so no text runs under it.
    banner->addSpacing(morebtnSize);
    body->addWidget(Image);

    body->addWidget(screenstyle::makeSectionTitle(QStringLiteral("¿QUÉ DESEAS HACER?"), this));
    auto *newSheet
        = makeActionCard(this, QStringLiteral("NewServiceButton"), QStringLiteral("Nueva hoja de servicio"),
            QStringLiteral("Llena la hoja de un equipo y genera su PDF."), QStringLiteral("ad_doc"));
    connect(newSheet, &QPushButton::clicked, this, &ServicioViewController::NewService);
    body->addWidget(newSheet);
    auto *history = makeActionCard(this, QStringLiteral("SearchBtn"), QStringLiteral("Historial"),
        QStringLiteral("Consulta empresas, equipos y documentos."), QStringLiteral("research"));
    connect(history, &QPushButton::clicked, this, &ServicioViewController::SearchBtn);
    body->addWidget(history);
    auto *qr = makeActionCard(this, QStringLiteral("QrButton"), QStringLiteral("Escanear QR"),
        QStringLiteral("Lee la etiqueta de un equipo."), QStringLiteral("QrAlert1xy"));
    connect(qr, &QPushButton::clicked, this, &ServicioViewController::QrButton);
    body->addWidget(qr);
    body->addStretch(1);

    // Outside the layout: a synchronisation shows it in the middle of the screen, over its dark layer.
    ProgressView = new platform::ProgressRing(this);
    ProgressView->setObjectName(QStringLiteral("ProgressView"));
    ProgressView->setFixedSize(120, 120);

    // A hidden 1 by 1 web view; nothing here loads it.
    WKView = new platform::WebView(this);
    WKView->setObjectName(QStringLiteral("WKView"));
    WKView->setFixedSize(1, 1);
    WKView->hide();

    // The fan lies over the page, outside the layout, so that it can slide over the cards.
    histbut = makeFanButton(
        this, QStringLiteral("histbut"), QStringLiteral("Historial"), QStringLiteral("research"));
    offlineBtn = makeFanButton(
        this, QStringLiteral("offlineBtn"), QStringLiteral("Pendientes"), QStringLiteral("dw_doc"));
    sendpend = makeFanButton(
        this, QStringLiteral("sendpend"), QStringLiteral("Sincronizar"), QStringLiteral("sync_doc"));
    // histbut and the Historial card both lead to SearchBtn.
    connect(histbut, &QPushButton::clicked, this, &ServicioViewController::SearchBtn);
    connect(offlineBtn, &QPushButton::clicked, this, &ServicioViewController::Pendientes);
    connect(sendpend, &QPushButton::clicked, this, &ServicioViewController::Synchronize);

    // Its yellow colour is set in viewDidAppear, not here.
    Morebtn = new platform::StyledButton(this);
    Morebtn->setObjectName(QStringLiteral("Morebtn"));
    Morebtn->setAccessibleName(QStringLiteral("Más opciones"));
    Morebtn->setCornerRadius(-1);
    Morebtn->setFixedSize(morebtnSize, morebtnSize);
    Morebtn->setIconSize(QSize(28, 28));
    auto *moreShadow = new QGraphicsDropShadowEffect(Morebtn);
    moreShadow->setColor(QColor(0, 0, 0, 100));
    moreShadow->setOffset(0, 2);
    moreShadow->setBlurRadius(10);
    Morebtn->setGraphicsEffect(moreShadow);
    connect(Morebtn, &QPushButton::clicked, this, &ServicioViewController::DisplayMenu);
    // setRotation(0) draws the first upright "+", and the three fan buttons start hidden at alpha
    // 0.
    setRotation(0);
    for (QPushButton *button : { histbut.data(), offlineBtn.data(), sendpend.data() })
        setAlpha(button, 0);
}

void ServicioViewController::viewDidLoad()
{
    attachSideMenu(this, menuButton);
    ref = platform::cloud::Database::database().reference();
    // Any state other than active closes an open fan through willResignActive.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            willResignActive();
    });
    auto *shadow = new QGraphicsDropShadowEffect(Image);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10); // a radius of 5 points, as a blur
    Image->setGraphicsEffect(shadow);
    ProgressView->hide();
    // The fan follows the banner's corner, so it is placed here once and again on every resize.
    placeFan();
}

void ServicioViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void ServicioViewController::viewDidAppear(bool)
{
    for (QPushButton *button : { offlineBtn.data(), sendpend.data(), histbut.data() })
        setAlpha(button, menudsp ? 1 : 0);
    Morebtn->setColor(morebtnColor);
    lockScreenOrientation(2, 1);
}

void ServicioViewController::viewWillDisappear(bool)
{
    // The fan is folded before the screen leaves, so it is closed when the screen comes back.
    if (menudsp)
        closingAnimation();
    releaseScreenOrientation();
}

void ServicioViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeFan();
}

void ServicioViewController::placeFan()
{
    if (!Morebtn || !Image)
        return;
    // The main button sits 12 in from the banner's top-right corner. With the corner at (400,16),
    // right is 388 and Morebtn goes to (332,28). The fan buttons then rest at x 212 and y 33.
    const QPoint corner = Image->geometry().topRight();
    const int right = corner.x() - 12;
    Morebtn->move(right - morebtnSize, corner.y() + 12);
    Morebtn->raise();
    const QList<QPair<QPushButton *, int>> fan { { histbut, histbutSlide }, { offlineBtn, offlineBtnSlide },
        { sendpend, sendpendSlide } };
    for (const auto &[button, slide] : fan) {
        const int restY = Morebtn->y() + (morebtnSize - fanButtonHeight) / 2;
        // Right edges line up with the main button, which covers the fan at rest. An open fan adds
        // each button's own slide, so a resize keeps it open in place.
        button->setGeometry(
            right - fanButtonWidth, restY + (menudsp ? slide : 0), fanButtonWidth, fanButtonHeight);
        button->raise();
    }
    // Raised last so it stays over the fan buttons.
    Morebtn->raise();
}

void ServicioViewController::setRotation(qreal degrees)
{
    rotation_ = degrees;
    // The icon angle is half the stored value: rotation_ 90 draws the "+" at 45 degrees, and 0
    // draws it upright.
    if (Morebtn)
        Morebtn->setIcon(plusIcon(45.0 * degrees / 90.0));
}

// --- Fan menu ---------------------------------------------------------------------------------

void ServicioViewController::DisplayMenu()
{
    if (menudsp)
        closingAnimation();
    else
        openingAnimation();
}

void ServicioViewController::handleTap()
{
    if (menudsp)
        closingAnimation();
}

void ServicioViewController::willResignActive()
{
    handleTap();
}

void ServicioViewController::mousePressEvent(QMouseEvent *event)
{
    // Any press that reaches the page closes an open fan, and the base class still gets the event.
    handleTap();
    ViewController::mousePressEvent(event);
}

void ServicioViewController::slideFan(int direction, qreal alpha)
{
    // Each fan button moves by direction times its slide. Alpha 1 shows the buttons before they
    // move; alpha 0 hides them only when the move ends.
    const int duration = platform::Animation::duration(fanMs);
    const QList<QPair<QPushButton *, int>> fan { { histbut, histbutSlide }, { offlineBtn, offlineBtnSlide },
        { sendpend, sendpendSlide } };
    for (const auto &[button, slide] : fan) {
        // Relative to where the button is now: an opening and a closing must alternate.
        const QPoint target = button->pos() + QPoint(0, direction * slide);
        // Shown first, so an opening slide is visible from its start.
        if (alpha > 0)
            setAlpha(button, alpha);
        // Without animation the move and the final alpha take effect at once, so a closing hides
        // the buttons immediately.
        if (duration <= 0) {
            button->move(target);
            setAlpha(button, alpha);
            continue;
        }
        // Each move animation belongs to its button and deletes itself once it stops.
        auto *move = new QPropertyAnimation(button, "pos", button);
        move->setDuration(duration);
        move->setEndValue(target);
        move->setEasingCurve(QEasingCurve::OutCubic);
        if (alpha <= 0) {
            QPointer<QPushButton> guarded(button);
            // The hide waits for the slide to end. It is skipped if the fan was opened again
            // meanwhile or the button is gone.
            connect(move, &QAbstractAnimation::finished, button, [this, guarded] {
                if (guarded && !menudsp)
                    setAlpha(guarded, 0);
            });
        }
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void ServicioViewController::openingAnimation()
{
    slideFan(+1, 1);
    const int duration = platform::Animation::duration(fanMs);
    if (duration > 0) {
        // Deleting the previous turn stops it, so a quick close then open never has two animations
        // setting the icon.
        delete turn_;
        turn_ = new QVariantAnimation(this);
        turn_->setStartValue(rotation_);
        turn_->setEndValue(90.0);
        turn_->setDuration(duration);
        connect(turn_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setRotation(v.toReal()); });
        turn_->start();
    }
    // The icon and rotation_ take the end value at once; with zero duration this is the only turn.
    setRotation(90);
    // menudsp flips after slideFan, which read the buttons' current positions.
    menudsp = true;
}

void ServicioViewController::closingAnimation()
{
    slideFan(-1, 0);
    const int duration = platform::Animation::duration(fanMs);
    if (duration > 0) {
        delete turn_;
        turn_ = new QVariantAnimation(this);
        turn_->setStartValue(rotation_);
        turn_->setEndValue(0.0);
        turn_->setDuration(duration);
        connect(turn_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setRotation(v.toReal()); });
        turn_->start();
    }
    setRotation(0);
    // Set before the slide's finished handlers can run, so they find the fan closed and hide the
    // buttons.
    menudsp = false;
}

// --- Actions ----------------------------------------------------------------------------------

void ServicioViewController::SearchBtn()
{
    performSegue(QStringLiteral("Historial"), this);
}

void ServicioViewController::QrButton()
{
    performSegue(QStringLiteral("ToQrCam"), this);
}

void ServicioViewController::Pendientes()
{
    performSegue(QStringLiteral("Pendientes"), this);
}

void ServicioViewController::Synchronize()
{
    // One SyncRun is made on first use and reused afterwards. Its callback closes the fan if it is
    // open.
    if (!syncRun_)
        syncRun_ = new SyncRun(this, ProgressView, [this] {
            if (menudsp)
                closingAnimation();
        });
    syncRun_->Synchronize();
}

// --- New-sheet gate ---------------------------------------------------------------------------

void ServicioViewController::NewService()
{
    // Without a signed-in user the press only shows an alert.
    if (!platform::cloud::Auth::auth().currentUser()) {
        showAlert(this, QStringLiteral("¿Quién eres?"), QStringLiteral("Inicia sesión para continuar"),
            QStringLiteral("problem"), { closingAction(QStringLiteral("Entendido")) });
        return;
    }
    // A second press while the connection is being read, or while the form is already coming in
    // over this screen, would open the form twice.
    if (gateWaiting_ || formOnItsWay())
        return;
    // The flag is cleared in gateOnConnection, the callback of the single read below.
    gateWaiting_ = true;
    ref.child(QStringLiteral(".info/connected"))
        .observeSingleEvent(this, [this](const DataSnapshot &snapshot) { gateOnConnection(snapshot); });
}

bool ServicioViewController::formOnItsWay() const
{
    if (presentedViewController())
        return true;
    const platform::NavigationController *nav = navigationController();
    // A form coming over this screen shows as a presented controller or as another controller on
    // top of the navigation stack.
    return nav && nav->topViewController() != this;
}

void ServicioViewController::gateOnConnection(const DataSnapshot &snapshot)
{
    gateWaiting_ = false;
    // Judged on the store as it is now: a sheet left in the form since this screen last appeared
    // counts too.
    const bool sheetStored = !InProgressSheet::load().isEmpty();
    // Anything but a boolean true counts as offline.
    const bool online = snapshot.isBool() && snapshot.toBool();
    if (!online) {
        // Offline nothing is asked; a stored sheet is restored by the form instead of being
        // overwritten by its first save.
        if (sheetStored)
            InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
        // Offline with nothing stored, the segue runs without writing CurrentService.
        performSegue(QLatin1String(servicesheetscreens::newService), this);
        return;
    }
    const auto user = platform::cloud::Auth::auth().currentUser();
    // With no user, the queue is asked with an empty id. If sheets are waiting, the only result is
    // the alert: no form opens and CurrentService is not written.
    if (UploadQueue::holdsSheetsOf(user ? user->uid() : QString())) {
        showAlert(this, QStringLiteral("Creemos que cuentas con conexión"),
            QStringLiteral("Antes de continuar, sincroniza tus archivos"), QStringLiteral("problem"),
            { closingAction(QStringLiteral("Entendido")) });
        return;
    }
    // Online, with an empty queue and nothing stored, the flag is written and the form opens by
    // segue.
    if (!sheetStored) {
        InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
        performSegue(QLatin1String(servicesheetscreens::newService), this);
        return;
    }
    // Online, with an empty queue and a stored sheet, the flag is written before the question,
    // whatever the answer.
    InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
    askRecovery();
}

void ServicioViewController::askRecovery()
{
    // The form is presented modally from the storyboard rather than by segue. Without a storyboard
    // or a controller from it, nothing opens.
    auto presentForm = [this] {
        const platform::Storyboard *board = storyboard();
        platform::ViewController *form = board
            ? board->instantiateViewController(QLatin1String(servicesheetscreens::scrollService))
            : nullptr;
        if (form)
            present(form, true);
    };
    showAlert(this, QStringLiteral("Hoja de servicio activa"), QStringLiteral("¿Desea recuperar los datos?"),
        QStringLiteral("dw_doc"),
        { { QStringLiteral("Sí"),
              [presentForm] {
                  // "Sí" writes the flag again and opens the form with the store as it was left.
                  InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
                  presentForm();
              } },
            { QStringLiteral("No"), [presentForm] {
                 // "No" clears the stored sheet before the form opens.
                 InProgressSheet::clear();
                 presentForm();
             } } });
}
