/*
 * Draws a phone-style status bar: clock, airplane-mode toggle, rotate button, and signal and
 * battery indicators. The contents are made lazily, on first show or on the first timeText() call.
 * The airplane button and Connectivity stay in step both ways: toggling writes the mode, and the
 * mode's change signal updates the check state, icon and indicators. The clock re-arms itself
 * through MainQueue at each minute boundary, and setLandscape switches between two fixed heights.
 * Icons are painted in code on double-resolution pixmaps.
 */
#include "platform/ui/StatusBar.h"

#include "platform/app/Clock.h"
#include "platform/app/Connectivity.h"
#include "platform/app/Device.h"
#include "platform/app/MainQueue.h"
#include "platform/ui/KitAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>

namespace platform {

namespace {

const QColor ink(17, 17, 17);
const QColor accent(255, 149, 0);

QPixmap canvas(QSize size)
{
    // Twice the logical size at ratio 2: an 18x18 icon has 36x36 pixels, while painting still uses
    // 18-unit coordinates.
    QPixmap pm(size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon airplaneIcon(const QColor &color)
{
    QPixmap pm = canvas(QSize(18, 18));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Seen from above, nose up.
    QPainterPath body;
    body.addRoundedRect(QRectF(7.8, 1, 2.4, 15), 1.2, 1.2);
    QPainterPath wings;
    wings.moveTo(9, 6);
    wings.lineTo(17, 10.5);
    wings.lineTo(17, 12);
    wings.lineTo(9, 9.5);
    wings.lineTo(1, 12);
    wings.lineTo(1, 10.5);
    wings.closeSubpath();
    QPainterPath tail;
    tail.moveTo(9, 13);
    tail.lineTo(12.5, 15.5);
    tail.lineTo(12.5, 16.5);
    tail.lineTo(9, 15.5);
    tail.lineTo(5.5, 16.5);
    tail.lineTo(5.5, 15.5);
    tail.closeSubpath();
    // The parts are united into one path so overlaps fill once; with a translucent colour,
    // separate fills would darken where they cross.
    p.drawPath(body.united(wings).united(tail));
    return QIcon(pm);
}

QIcon rotateIcon(const QColor &color)
{
    QPixmap pm = canvas(QSize(18, 18));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A circular arrow: turn the device.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(3, 3, 12, 12);
    // Qt arc angles are in sixteenths of a degree: the arc starts at 110° and sweeps 290°, leaving
    // a 70° gap in the ring.
    p.drawArc(ring, 110 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath head;
    head.moveTo(4.2, 1.2);
    head.lineTo(9.6, 3.6);
    head.lineTo(5.0, 7.2);
    head.closeSubpath();
    p.drawPath(head);
    return QIcon(pm);
}

QToolButton *statusButton(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    // A 28 px square with a 14 px radius makes the hover and checked backgrounds circular.
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    // No focus, so clicks leave keyboard focus with the screen's own widgets.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 14px; background: transparent; }"
                       "QToolButton:hover { background: rgba(0,0,0,0.06); }"
                       "QToolButton:checked { background: rgba(255,149,0,0.16); }"));
    return b;
}

// Signal bars (or nothing in airplane mode) and the battery.
class Indicators : public QWidget
{
public:
    explicit Indicators(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(52, 18);
        // Mouse-transparent, so clicks on the indicators fall through to the bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The mode is read on every paint; showAirplaneMode() calls update() so the bars repaint
        // after a change.
        const bool offline = Connectivity::instance().airplaneMode();
        for (int i = 0; i < 4; ++i) {
            // Bar heights are 4, 6.5, 9 and 11.5, all bottom-aligned at y 14 and spaced 4.5 apart.
            const qreal h = 4 + i * 2.5;
            p.setBrush(offline ? QColor(0, 0, 0, 50) : ink);
            p.drawRoundedRect(QRectF(i * 4.5, 14 - h, 3, h), 1, 1);
        }
        const QRectF battery(22, 3.5, 24, 11);
        p.setPen(QPen(QColor(0, 0, 0, 110), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(battery, 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The fill is a fixed inset (2 all round, 3 more on the right), not a battery reading.
        p.drawRoundedRect(battery.adjusted(2, 2, -5, -2), 1.5, 1.5);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(QRectF(47, 7, 1.8, 4), 0.8, 0.8);
    }
};

} // namespace

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    setObjectName(QStringLiteral("statusBar"));
    // Only the height is set here; the contents are not built yet.
    setFixedHeight(portraitHeight);
}

void StatusBar::ensureContents() const
{
    // time_ doubles as the built flag; the const_cast lets const callers such as timeText() build
    // on demand.
    if (time_)
        return;
    const_cast<StatusBar *>(this)->buildContents();
}

// The clock, the buttons and the indicators are made when the bar first shows or is asked for:
// a window that opens on its launch screen keeps the bar hidden and draws its first frame without
// them.
void StatusBar::buildContents()
{
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("statusTime"));
    QFont f = time_->font();
    f.setPixelSize(16);
    f.setBold(true);
    time_->setFont(f);
    time_->setStyleSheet(QStringLiteral("color: #111;"));

    airplane_ = statusButton(this, QStringLiteral("airplaneButton"), QStringLiteral("Modo avión"));
    airplane_->setCheckable(true);
    rotate_ = statusButton(this, QStringLiteral("rotateButton"), QStringLiteral("Girar dispositivo"));
    rotate_->setIcon(rotateIcon(ink));
    indicators_ = new Indicators(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 0, 18, 0);
    layout->setSpacing(6);
    layout->addWidget(time_);
    layout->addStretch(1);
    layout->addWidget(airplane_);
    layout->addWidget(rotate_);
    layout->addSpacing(4);
    layout->addWidget(indicators_);

    auto &net = Connectivity::instance();
    // The initial state is applied before connecting toggled, and showAirplaneMode() also blocks
    // the button's signals, so this never writes the mode back.
    showAirplaneMode(net.airplaneMode());
    connect(airplane_, &QToolButton::toggled, this,
        [](bool on) { Connectivity::instance().setAirplaneMode(on); });
    // A toggle writes the mode and its change signal comes back here; the check state already
    // matches by then, and the blocker stops any feedback loop.
    connect(&net, &Connectivity::airplaneModeChanged, this, &StatusBar::showAirplaneMode);

    connect(rotate_, &QToolButton::clicked, this, [] { Device::current().turnByHand(); });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    // Window context: Ctrl+R turns the device from anywhere in the bar's window.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [] { Device::current().turnByHand(); });

    // Starts the clock's chain: each refreshTime() schedules the next one.
    refreshTime();
    // Made while the bar is already on screen: they show with it now.
    if (isVisible()) {
        // Qt does not show children added to an already visible parent, so they are shown by hand.
        for (QWidget *part : { static_cast<QWidget *>(time_), static_cast<QWidget *>(airplane_),
                 static_cast<QWidget *>(rotate_), indicators_ })
            part->show();
    }
}

void StatusBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureContents();
}

QString StatusBar::timeText() const
{
    ensureContents();
    return time_->text();
}

void StatusBar::refreshTime()
{
    const QDateTime now = Clock::now();
    // No leading zero on the hour: 9:05, not 09:05.
    time_->setText(now.toString(QStringLiteral("H:mm")));
    time_->setAccessibleName(time_->text());
    // Wake up at the next minute; on a stopped clock this follows Clock::advance.
    const int msToNextMinute = 60000 - static_cast<int>(Clock::msecsSinceEpoch() % 60000);
    MainQueue::after(msToNextMinute, this, [this] { refreshTime(); });
}

void StatusBar::showAirplaneMode(bool on)
{
    if (airplane_->isChecked() != on) {
        const QSignalBlocker block(airplane_);
        airplane_->setChecked(on);
    }
    // The icon is redrawn in the accent colour when on and in translucent black when off.
    airplane_->setIcon(airplaneIcon(on ? accent : QColor(0, 0, 0, 120)));
    indicators_->update();
}

void StatusBar::setLandscape(bool landscape)
{
    setFixedHeight(landscape ? landscapeHeight : portraitHeight);
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColor());
}

} // namespace platform
