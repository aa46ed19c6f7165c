/*
 * Keeps the latest frame the session emits and paints it over a black fill, scaled to cover the
 * widget and centred.
 */
#include "platform/device/QrPreviewView.h"

#include "platform/device/QrCaptureSession.h"

#include <QPainter>

namespace platform {

QrPreviewView::QrPreviewView(QrCaptureSession *session, QWidget *parent)
    : QWidget(parent)
    , session_(session)
{
    setObjectName(QStringLiteral("qrPreview"));
    setAccessibleName(QStringLiteral("Cámara"));
    // The whole rect is filled on every paint, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (session) {
        // The connection is tied to this widget, so it ends when the widget does.
        connect(session, &QrCaptureSession::frameArrived, this, [this](const QImage &image) {
            frame_ = image;
            update();
        });
    }
}

void QrPreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull() || width() <= 0 || height() <= 0)
        return;
    // Aspect fill: scale until both sides are covered, then centre the overflow.
    const QSizeF scaled = QSizeF(frame_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // For example, a 640x480 frame in a 400x400 view scales to 533.3x400 with an x offset of
    // -66.7, cropping both sides equally.
    const QRectF target((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0, scaled.width(),
        scaled.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame_);
}

} // namespace platform
