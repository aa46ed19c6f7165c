#include "servicesheet/sync/SyncRun.h"

#include "common/ShowAlert.h"
#include "platform/cloud/Database.h"
#include "platform/ui/ProgressRing.h"
#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/UploadQueue.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

namespace {

const QString syncImage = QStringLiteral("sync_doc");

// The dark layer over the home while a run goes: it takes every press and key, so nothing under it
// can start a second run, a sheet or another screen.
class SyncOverlay : public QWidget
{
public:
    explicit SyncOverlay(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("syncOverlay"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#syncOverlay { background: rgba(0, 0, 0, 178); }"));
        setFocusPolicy(Qt::StrongFocus);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

protected:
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
        if (watched == parentWidget() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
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
    if (isRunning() || asking_)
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
    if (!sync_) {
        sync_ = new QueueSync(nullptr, this);
        connect(sync_, &QueueSync::progress, this, [this](int value) {
            if (ring_)
                ring_->setValue(value);
        });
        connect(sync_, &QueueSync::finished, this, [this](const QueueSync::Result &result) {
            uncover();
            showAlert(home_,
                result.allSent() ? QStringLiteral("Sincronización terminada")
                                 : QStringLiteral("Sincronización incompleta"),
                result.message, syncImage, { closingAction(QStringLiteral("Ok")) });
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
    overlay_ = new SyncOverlay(home_);
    overlay_->show();
    overlay_->raise();
    overlay_->setFocus();
    if (ring_) {
        ring_->setValue(0);
        ring_->show();
        ring_->raise();
    }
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
