/*
 * Takes touch or mouse input and records each pen-down to pen-up as a stroke holding its raw
 * points and a smoothed path rebuilt from them. Touch and mouse handlers both funnel into
 * beginStroke, extendStroke and endStroke, with drawing_ marking an open stroke so begin and end
 * notices stay paired, including across clear(). On-screen painting and signatureImage() share
 * paintStrokes, so both draw the same ink. Each change is told to the delegate first, then through
 * the matching signal, and the accessible description follows whether any ink exists.
 */
#include "platform/ui/SignaturePad.h"

#include "platform/ui/KitAccessibility.h"
#include "platform/ui/SignaturePadDelegate.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

namespace platform {
namespace {

// Closer points add nothing visible and only make the path heavier.
constexpr qreal minPointDistance = 1.0;

} // namespace

SignaturePad::SignaturePad(QWidget *parent)
    : QWidget(parent)
    , strokeColor_(Theme::signatureInk())
{
    KitAccessibility::install();
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Not opaque, so with a transparent background the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Área de firma"));
    updateAccessibleState();
}

SignaturePad::~SignaturePad() = default;

void SignaturePad::setStrokeColor(const QColor &color)
{
    strokeColor_ = color;
    update();
}

void SignaturePad::setStrokeWidth(qreal width)
{
    // Widths below 0.5 are raised to it: 0 becomes 0.5.
    strokeWidth_ = qMax<qreal>(0.5, width);
    for (Stroke &s : strokes_)
        s.path = smoothPath(s.points);
    update();
}

void SignaturePad::setBackgroundColor(const QColor &color)
{
    backgroundColor_ = color;
    update();
}

QImage SignaturePad::signatureImage() const
{
    // The image is in device pixels but painted in logical coordinates: a 480x220 pad at ratio 2
    // gives 960x440. No background is painted, only ink.
    const qreal dpr = devicePixelRatioF();
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintStrokes(painter);
    return image;
}

QSize SignaturePad::sizeHint() const
{
    return QSize(480, 220);
}

void SignaturePad::clear()
{
    // A stroke still under the finger ends with the clear, so began/ended stay paired.
    const bool wasDrawing = drawing_;
    drawing_ = false;
    // Strokes are cleared before any notice, so handlers already see isEmpty() true.
    strokes_.clear();
    update();
    updateAccessibleState();
    if (wasDrawing) {
        if (delegate_)
            delegate_->didEnd(this);
        Q_EMIT strokeEnded();
    }
    if (delegate_)
        delegate_->didClear(this);
    Q_EMIT cleared();
}

bool SignaturePad::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        // Only the first touch point draws; other fingers are ignored. TouchCancel ends the stroke
        // like TouchEnd and keeps its ink.
        const QPointF pos = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin)
            beginStroke(pos);
        else if (event->type() == QEvent::TouchUpdate)
            extendStroke(pos);
        else
            endStroke();
        // Accepting keeps Qt from also delivering mouse events synthesized from this touch, which
        // would draw each stroke twice.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    beginStroke(event->position());
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    // Only left-button drags extend a stroke; moves with other buttons go to QWidget.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    extendStroke(event->position());
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    endStroke();
}

void SignaturePad::beginStroke(const QPointF &pos)
{
    // A new stroke while one is open, such as a touch during a mouse drag, first closes the open
    // one, so didEnd comes before the next didBegin.
    if (drawing_)
        endStroke();
    drawing_ = true;
    Stroke stroke;
    stroke.points.append(pos);
    stroke.path = smoothPath(stroke.points);
    strokes_.push_back(std::move(stroke));
    if (delegate_)
        delegate_->didBegin(this);
    Q_EMIT strokeBegan();
}

void SignaturePad::extendStroke(const QPointF &pos)
{
    if (!drawing_ || strokes_.empty())
        return;
    Stroke &stroke = strokes_.back();
    const QPointF last = stroke.points.last();
    // Samples under 1 px from the last are dropped without notice: from (10,10) to (10.5,10.5) is
    // about 0.71 px.
    if (QLineF(last, pos).length() < minPointDistance)
        return;
    stroke.points.append(pos);
    stroke.path = smoothPath(stroke.points);
    // Only the new segment's box is repainted, widened by four times (width + 2) on each side: 20
    // px for width 3, leaving room for round caps and the re-curved tail.
    const qreal pad = strokeWidth_ + 2.0;
    update(QRectF(last, pos).normalized().adjusted(-pad * 4, -pad * 4, pad * 4, pad * 4).toAlignedRect());
    updateAccessibleState();
    if (delegate_)
        delegate_->didDraw(this);
    Q_EMIT drawn();
}

void SignaturePad::endStroke()
{
    if (!drawing_)
        return;
    drawing_ = false;
    // A tap without movement leaves a dot, which counts as ink like any line.
    if (!strokes_.empty() && strokes_.back().points.size() == 1) {
        // A one-point stroke has no segment box, so the whole pad repaints; its drawn notice comes
        // only here because extendStroke never ran for it.
        update();
        updateAccessibleState();
        if (delegate_)
            delegate_->didDraw(this);
        Q_EMIT drawn();
    }
    if (delegate_)
        delegate_->didEnd(this);
    Q_EMIT strokeEnded();
}

void SignaturePad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A fully transparent background skips the fill, keeping the pad see-through.
    if (backgroundColor_.alpha() > 0)
        painter.fillRect(rect(), backgroundColor_);
    paintStrokes(painter);
}

void SignaturePad::paintStrokes(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(strokeColor_, strokeWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Stroke &s : strokes_) {
        // A one-point path draws nothing, so it becomes a filled circle of radius width/2 + 0.5:
        // 2.0 for width 3.
        if (s.points.size() == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(strokeColor_);
            painter.drawEllipse(s.points.first(), strokeWidth_ / 2.0 + 0.5, strokeWidth_ / 2.0 + 0.5);
            continue;
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(s.path);
    }
}

void SignaturePad::updateAccessibleState()
{
    setAccessibleDescription(isEmpty() ? QStringLiteral("Sin firma") : QStringLiteral("Con firma"));
}

QPainterPath SignaturePad::smoothPath(const QVector<QPointF> &points)
{
    // Quadratic segments through the midpoints of successive samples: the samples act as control
    // points, which removes the corners that raw pointer samples leave.
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    // Points A, B, C give: move to A, line to mid(A,B), quad through B to mid(B,C), line to C. Two
    // points give a straight line, and one point gives a bare move.
    for (int i = 1; i < points.size(); ++i) {
        const QPointF mid = (points[i - 1] + points[i]) / 2.0;
        if (i == 1)
            path.lineTo(mid);
        else
            path.quadTo(points[i - 1], mid);
    }
    if (points.size() > 1)
        path.lineTo(points.last());
    return path;
}

} // namespace platform
