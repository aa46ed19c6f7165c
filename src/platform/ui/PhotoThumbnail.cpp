#include "platform/ui/PhotoThumbnail.h"

#include "platform/ui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace platform {

PhotoThumbnail::PhotoThumbnail(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , remove_(new QToolButton(this))
{
    setFixedSize(side, side);
    // Scaled once here: the grid repaints often and the source may be large.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    thumb_ = QPixmap::fromImage(
        filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side));

    remove_->setObjectName(QStringLiteral("removePhoto"));
    remove_->setText(QStringLiteral("✕"));
    remove_->setToolTip(QStringLiteral("Quitar foto"));
    remove_->setAccessibleName(QStringLiteral("Quitar foto"));
    remove_->setCursor(Qt::PointingHandCursor);
    remove_->setFixedSize(26, 26);
    remove_->move(side - 30, 4);
    remove_->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0,0,0,150); color: white; border: none;"
                       " border-radius: 13px; font-weight: bold; }"
                       "QToolButton:pressed { background: rgba(0,0,0,210); }"));
    connect(remove_, &QToolButton::clicked, this, &PhotoThumbnail::removeRequested);
}

void PhotoThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), Theme::cardRadius, Theme::cardRadius);
    p.setClipPath(clip);
    p.fillRect(rect(), Theme::disabledFill());
    p.drawPixmap(0, 0, thumb_);
}

} // namespace platform
