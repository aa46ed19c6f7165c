/*
 * Builds one tile of the picker's grid and draws it. The constructor crops and scales the photo
 * once into a cached pixmap, and it places a round remove button in the top-right corner whose
 * click is passed on as removeRequested. squareCrop fills the square and keeps its middle.
 * paintRounded clips to rounded corners, lays a grey ground and draws the pixmap on it, and
 * paintEvent applies that to the whole widget.
 */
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
    thumb_ = QPixmap::fromImage(squareCrop(image, side));

    remove_->setObjectName(QStringLiteral("removePhoto"));
    remove_->setText(QStringLiteral("✕"));
    remove_->setToolTip(QStringLiteral("Quitar foto"));
    remove_->setAccessibleName(QStringLiteral("Quitar foto"));
    remove_->setCursor(Qt::PointingHandCursor);
    remove_->setFixedSize(26, 26);
    // With side 104 and a 26-pixel button, x is 74 and y is 4, which leaves a 4-pixel margin to
    // the top and the right edges.
    remove_->move(side - 30, 4);
    remove_->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0,0,0,150); color: white; border: none;"
                       " border-radius: 13px; font-weight: bold; }"
                       "QToolButton:pressed { background: rgba(0,0,0,210); }"));
    connect(remove_, &QToolButton::clicked, this, &PhotoThumbnail::removeRequested);
}

QImage PhotoThumbnail::squareCrop(const QImage &image, int pixels)
{
    if (image.isNull() || pixels <= 0)
        return {};
    // An image that is already the exact square is returned unchanged, so no rescale is paid for
    // it.
    if (image.width() == pixels && image.height() == pixels)
        return image;
    // KeepAspectRatioByExpanding makes the shorter side equal pixels. For example, a 400×200 image
    // at 104 becomes 208×104, and the copy then starts at x 52, y 0.
    const QImage filled
        = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy((filled.width() - pixels) / 2, (filled.height() - pixels) / 2, pixels, pixels);
}

void PhotoThumbnail::paintRounded(QPainter &painter, const QRect &rect, const QPixmap &thumb)
{
    // save and restore keep the antialiasing hint and the clip from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, Theme::cardRadius, Theme::cardRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect, Theme::disabledFill());
    // A null pixmap, from a null image, leaves only the grey rounded ground.
    if (!thumb.isNull())
        painter.drawPixmap(rect.topLeft(), thumb);
    painter.restore();
}

void PhotoThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRounded(p, rect(), thumb_);
}

} // namespace platform
