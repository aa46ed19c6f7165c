/*
 * Stores one image and a background colour and repaints on each change. All fitting happens at
 * paint time, so a resize alone refits the image.
 */
#include "common/AspectImageView.h"

#include <QPainter>

AspectImageView::AspectImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AspectImageView::setImage(const QImage &image)
{
    image_ = image;
    update();
    Q_EMIT imageChanged();
}

void AspectImageView::setBackgroundColor(const QColor &color)
{
    background_ = color;
    update();
}

void AspectImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (background_.alpha() > 0)
        p.fillRect(rect(), background_);
    if (image_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF natural = image_.deviceIndependentSize();
    // For example, a 200 x 100 image in a 300 x 300 view fits to 300 x 150 and is drawn from (0,
    // 75), centred vertically.
    QSizeF fitted = natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image_);
}
