#include "platform/ui/ShrinkLabel.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace platform {

ShrinkLabel::ShrinkLabel(QWidget *parent)
    : ShrinkLabel(QString(), parent)
{ }

ShrinkLabel::ShrinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ShrinkLabel::setMinimumScaleFactor(qreal factor)
{
    minimumScale_ = qBound<qreal>(0.05, factor, 1.0);
    updateGeometry();
    update();
}

qreal ShrinkLabel::availableWidth() const
{
    const QMargins m = contentsMargins();
    return qMax<qreal>(0.0, width() - m.left() - m.right() - 2 * margin() - (indent() > 0 ? indent() : 0));
}

QFont ShrinkLabel::scaledFont(qreal scale) const
{
    QFont f = font();
    // Pixel sizes scale in whole pixels, point sizes in fractions: both stay crisp.
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, int(std::floor(f.pixelSize() * scale))));
    else
        f.setPointSizeF(qMax<qreal>(1.0, QFontInfo(font()).pointSizeF() * scale));
    return f;
}

qreal ShrinkLabel::fittedScale() const
{
    const QString t = text();
    const qreal full = QFontMetricsF(font()).horizontalAdvance(t);
    const qreal avail = availableWidth();
    if (t.isEmpty() || full <= avail)
        return 1.0;
    // Start from the proportional guess, then step down while rounding to font sizes still overflows.
    qreal scale = qMax(minimumScale_, avail / full);
    while (scale > minimumScale_ && QFontMetricsF(scaledFont(scale)).horizontalAdvance(t) > avail)
        scale = qMax(minimumScale_, scale - 0.02);
    return scale;
}

QFont ShrinkLabel::fittedFont() const
{
    const qreal scale = fittedScale();
    return scale >= 1.0 ? font() : scaledFont(scale);
}

QString ShrinkLabel::shownText() const
{
    return QFontMetricsF(fittedFont()).elidedText(text(), Qt::ElideRight, availableWidth());
}

QSize ShrinkLabel::minimumSizeHint() const
{
    // Let layouts squeeze the label: the font shrinks instead of the label growing.
    const QSize hint = QLabel::sizeHint();
    const int shrunk = int(std::ceil(QFontMetricsF(scaledFont(minimumScale_)).horizontalAdvance(text())));
    const QMargins m = contentsMargins();
    return QSize(qMin(hint.width(), shrunk + m.left() + m.right() + 2 * margin()), hint.height());
}

void ShrinkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QMargins m = contentsMargins();
    const QRect r = rect().adjusted(
        m.left() + margin(), m.top() + margin(), -m.right() - margin(), -m.bottom() - margin());
    painter.setFont(fittedFont());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    Qt::Alignment align = alignment();
    // One line only, whatever the label was told: the point is to fit it, not to wrap it.
    painter.drawText(r, int(align | Qt::TextSingleLine), shownText());
}

} // namespace platform
