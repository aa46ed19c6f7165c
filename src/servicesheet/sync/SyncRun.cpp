#include "servicesheet/sync/SyncRun.h"

#include "common/ConfirmLiveSession.h"
#include "common/ShowAlert.h"
#include "platform/app/Clock.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Database.h"
#include "platform/ui/ProgressRing.h"
#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/UploadQueue.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QWidget>

namespace {

const QString syncImage = QStringLiteral("sync_doc");
constexpr qreal overlayShade = 0.7;
// At the end the ring, full, and the dark layer fade out before the outcome is shown.
constexpr int fadeMs = 1000;
constexpr int fadeFrameMs = 16;

// The dark layer over the home while a run goes: it takes every press and key, so nothing under it
// can start a second run, a sheet or another screen.
class SyncOverlay : public QWidget
{
public:
    // ring: the progress ring shown above the layer, on a light disc so its figure stays readable.
    SyncOverlay(QWidget *parent, QWidget *ring)
        : QWidget(parent)
        , ring_(ring)
    {
        setObjectName(QStringLiteral("syncOverlay"));
        setFocusPolicy(Qt::StrongFocus);
        parent->installEventFilter(this);
        if (ring)
            ring->installEventFilter(this);
        setGeometry(parent->rect());
        placeRing();
    }

    // How far the layer has faded: 1 as it covers the home, 0 clear. The light disc under the ring
    // stays whole through the first half, while the ring and its figure fade over it, and fades in
    // the second, when there is no figure left on it: the figure never mixes with the home's cards
    // showing through.
    void setFade(qreal left)
    {
        shade_ = overlayShade * left;
        disc_ = qMin(1.0, 2 * left);
        update();
    }

    // The ring's opacity at that point of the fade.
    static qreal ringOpacity(qreal left) { return qMax(0.0, 2 * left - 1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * shade_)));
        if (ring_ && ring_->isVisible() && ring_->parentWidget() == parentWidget()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, qRound(255 * disc_)));
            p.drawEllipse(QRectF(ring_->geometry()).adjusted(-12, -12, 12, 12));
        }
    }

    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == parentWidget() && e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            placeRing();
        }
        if (watched == ring_
            && (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show
                || e->type() == QEvent::Hide))
            update();
        return false;
    }

private:
    // The ring stands in the middle of the screen it covers.
    void placeRing()
    {
        if (ring_ && ring_->parentWidget() == parentWidget())
            ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
    }

    QPointer<QWidget> ring_;
    qreal shade_ = overlayShade;
    qreal disc_ = 1;
};

} // namespace

SyncRun::SyncRun(QWidget *home, platform::ProgressRing *ring, std::function<void()> closeFan)
    : QObject(home)
    , home_(home)
    , ring_(ring)
    , closeFan_(std::move(closeFan))
{ }

bool SyncRun::isRunning() const
{
    return sync_ && sync_->isRunning();
}

void SyncRun::Synchronize()
{
    if (isRunning() || asking_ || overlay_)
        return;
    asking_ = true;
    platform::cloud::Database::database()
        .reference()
        .child(QStringLiteral(".info/connected"))
        .observeSingleEvent(
            this, [this](const platform::cloud::DataSnapshot &snapshot) { onConnection(snapshot); });
}

void SyncRun::onConnection(const platform::cloud::DataSnapshot &snapshot)
{
    asking_ = false;
    if (!(snapshot.isBool() && snapshot.toBool())) {
        showAlert(home_, QStringLiteral("Sin internet"),
            QStringLiteral("No es posible establecer conexión con el servidor"), syncImage,
            { closingAction(QStringLiteral("Ok")) });
        return;
    }
    if (!UploadQueue::isPresent()) {
        showAlert(home_, QStringLiteral("¡Estas al día!"),
            QStringLiteral("No existen documentos por sincronizar"), syncImage,
            { closingAction(QStringLiteral("Ok")) });
        return;
    }
    showAlert(home_, QStringLiteral("Existen hojas de servicio por sincronizar"),
        QStringLiteral("¿Desea iniciar sincronización?"), syncImage,
        { closingAction(QStringLiteral("No")), AlertAction { QStringLiteral("Sí"), [this] { run(); } } });
}

void SyncRun::run()
{
    if (isRunning())
        return;
    // Nothing of the queue is sent under a session that has ended since the prompt was shown.
    if (!confirmLiveSession(home_))
        return;
    if (!sync_) {
        sync_ = new QueueSync(nullptr, this);
        // The run counts in percent; the ring takes a fraction.
        connect(sync_, &QueueSync::progress, this, [this](int percent) {
            if (ring_)
                ring_->setValue(percent / 100.0);
        });
        connect(sync_, &QueueSync::finished, this, [this](const QueueSync::Result &result) {
            fadeOut([this, result] {
                uncover();
                showAlert(home_,
                    result.allSent() ? QStringLiteral("Sincronización terminada")
                                     : QStringLiteral("Sincronización incompleta"),
                    result.message, syncImage, { closingAction(QStringLiteral("Ok")) });
            });
        });
    }
    cover();
    const QueueSync::Start start = sync_->start();
    if (start != QueueSync::Start::Started) {
        uncover();
        showAlert(home_, QStringLiteral("Sincronización"), QueueSync::messageFor(start), syncImage,
            { closingAction(QStringLiteral("Ok")) });
    }
}

void SyncRun::cover()
{
    if (closeFan_)
        closeFan_();
    // The overlay takes presses; the buttons go off too, so no key or screen reader reaches them.
    disabled_.clear();
    for (QAbstractButton *button : home_->findChildren<QAbstractButton *>()) {
        if (button->isEnabled()) {
            button->setEnabled(false);
            disabled_ << button;
        }
    }
    overlay_ = new SyncOverlay(home_, ring_);
    overlay_->show();
    overlay_->raise();
    overlay_->setFocus();
    if (ring_) {
        ring_->setValue(0);
        ring_->show();
        ring_->raise();
    }
}

void SyncRun::fadeOut(std::function<void()> done)
{
    const int ms = platform::Animation::duration(fadeMs);
    if (ms <= 0 || !overlay_) {
        done();
        return;
    }
    // The layer keeps taking presses while it fades: the run is over only once the outcome shows.
    // The fade follows the Clock, frame by frame.
    auto *ringOpacity = ring_ ? new QGraphicsOpacityEffect(ring_) : nullptr;
    if (ring_) {
        ringOpacity->setOpacity(1.0); // an effect starts at 0.7: the ring would dim before it fades
        ring_->setGraphicsEffect(ringOpacity);
    }
    auto *frames = new platform::Timer(this);
    connect(frames, &platform::Timer::timeout, this,
        [this, frames, start = platform::Clock::msecsSinceEpoch(), ms, ringOpacity, done]() mutable {
            // A clock set back does not hold the home under the layer for that long.
            const qint64 now = platform::Clock::msecsSinceEpoch();
            start = qMin(start, now);
            const qreal gone = qBound<qreal>(0, qreal(now - start) / ms, 1);
            if (auto *layer = static_cast<SyncOverlay *>(overlay_.data()))
                layer->setFade(1 - gone);
            if (ring_)
                ringOpacity->setOpacity(SyncOverlay::ringOpacity(1 - gone));
            if (gone < 1)
                return;
            frames->stop();
            frames->deleteLater();
            if (ring_)
                ring_->setGraphicsEffect(nullptr);
            done();
        });
    frames->start(fadeFrameMs);
}

void SyncRun::uncover()
{
    if (ring_)
        ring_->hide();
    if (overlay_)
        overlay_->deleteLater();
    overlay_.clear();
    for (const QPointer<QAbstractButton> &button : std::as_const(disabled_)) {
        if (button)
            button->setEnabled(true);
    }
    disabled_.clear();
}
