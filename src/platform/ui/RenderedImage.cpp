#include "platform/ui/RenderedImage.h"

#include <QPainter>
#include <QWidget>

namespace platform {

QImage renderedImage(QWidget *widget)
{
    if (!widget || widget->size().isEmpty())
        return {};
    const qreal dpr = widget->devicePixelRatioF();
    QImage image((QSizeF(widget->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // No DrawWindowBackground: the widget's own painting only, as the screen shows it over its card.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace platform
