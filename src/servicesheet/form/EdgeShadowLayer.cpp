/*
 * Draws a gradient strip over one edge of a view. The constructor makes the strip a child of that
 * view and watches the view's resize events, so follow can re-place the strip with frameFor each
 * time. paintEvent scales gradientPoints' fractions to the strip's current size, so the fade
 * always runs from the edge inward.
 */
#include "servicesheet/form/EdgeShadowLayer.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

EdgeShadowLayer::EdgeShadowLayer(
    QWidget *view, Edge edge, int shadowRadius, const QColor &edgeColor, const QColor &farColor)
    : QWidget(view)
    , edge_(edge)
    , radius_(shadowRadius)
    , edgeColor_(edgeColor)
    , farColor_(farColor)
{
    setObjectName(QStringLiteral("edgeShadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    view->installEventFilter(this);
    follow();
    // Placed above the view's children that exist now, so the shadow draws over them.
    raise();
}

QRect EdgeShadowLayer::frameFor(Edge edge, const QSize &viewSize, int r)
{
    const int w = viewSize.width();
    const int h = viewSize.height();
    switch (edge) {
    case Edge::Top:
        return { 0, 0, w, r };
    case Edge::Left:
        return { 0, 0, r, h };
    case Edge::Bottom:
        // For a 400×300 view and radius 25 this gives (0, 275, 400, 25), the strip's top lying 25
        // above the view's bottom.
        return { 0, h - r, w, r };
    case Edge::Right:
        return { w - r, 0, r, h };
    }
    return {};
}

QPair<QPointF, QPointF> EdgeShadowLayer::gradientPoints(Edge edge)
{
    switch (edge) {
    case Edge::Top:
        return { { 0.5, 0 }, { 0.5, 0.2 } };
    case Edge::Left:
        return { { 0, 0.5 }, { 1, 0.5 } };
    case Edge::Bottom:
        // Bottom and right run from 1 back to 0, so colour stop 0, the edge colour, sits at the
        // view's outer edge.
        return { { 0.5, 1 }, { 0.5, 0 } };
    case Edge::Right:
        return { { 1, 0.5 }, { 0, 0.5 } };
    }
    return {};
}

bool EdgeShadowLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void EdgeShadowLayer::follow()
{
    if (parentWidget())
        setGeometry(frameFor(edge_, parentWidget()->size(), radius_));
}

void EdgeShadowLayer::paintEvent(QPaintEvent *)
{
    const auto [start, end] = gradientPoints(edge_);
    // For a top strip 25 high, (0.5, 0) to (0.5, 0.2) becomes a line from y 0 to y 5; below it the
    // gradient pads with the far colour.
    QLinearGradient gradient(
        QPointF(start.x() * width(), start.y() * height()), QPointF(end.x() * width(), end.y() * height()));
    gradient.setColorAt(0, edgeColor_);
    gradient.setColorAt(1, farColor_);
    QPainter p(this);
    p.fillRect(rect(), gradient);
}
