/*
 * Paints a QCheckBox as a rounded square with its text beside it, and animates the fill and the
 * tick between states. Every stateChanged restarts tickAnimation_ from the current tick_ toward 0
 * or 1. Each animation step stores tick_ and repaints. paintEvent reads tick_ to grow the fill
 * from the centre and to draw only that fraction of the tick's length. A partially checked box
 * animates like a checked one but paints a dash instead of the tick.
 */
#include "platform/ui/CheckBox.h"

#include "platform/app/Clock.h"
#include "platform/ui/KitAccessibility.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace platform {
namespace {

// Side of the square in pixels. sizeHint, boxRect, the fill inset and the tick's fixed coordinates
// all rely on this value.
constexpr qreal boxSize = 22.0;
constexpr int textGap = 10;
// Nominal length of the tick animation. It is passed through Animation::duration first, and a
// result of zero or less means no animation.
constexpr int tickMs = 180;

} // namespace

CheckBox::CheckBox(QWidget *parent)
    : CheckBox(QString(), parent)
{ }

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , color_(Theme::accent())
{
    KitAccessibility::install();
    setFont(Theme::font(Theme::bodySize));
    setCursor(Qt::PointingHandCursor);
    tickAnimation_ = new QVariantAnimation(this);
    tickAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(tickAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        tick_ = v.toReal();
        update();
    });
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::animateTick);
}

CheckBox::~CheckBox() = default;

void CheckBox::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QSize CheckBox::sizeHint() const
{
    const QFontMetrics fm(font());
    // The width is 2 px before the box, the box itself, 2 px after it, plus the gap and the text's
    // advance when there is text. The height is the larger of box + 10 and font height + 10, so a
    // box with no text and a font under 22 px measures 26×32.
    const int textW = text().isEmpty() ? 0 : textGap + fm.horizontalAdvance(text());
    return QSize(int(boxSize) + 4 + textW, qMax(int(boxSize) + 10, fm.height() + 10));
}

QSize CheckBox::minimumSizeHint() const
{
    // Matching sizeHint keeps layouts from squeezing the box and its text below their natural
    // size.
    return sizeHint();
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // The whole widget rectangle counts as a hit, text included, not only the square.
    return rect().contains(pos);
}

void CheckBox::animateTick()
{
    // Partially checked counts as fully drawn (1), so the fill shows and paintEvent draws the
    // dash.
    const qreal target = checkState() == Qt::Unchecked ? 0.0 : 1.0;
    // Stopping first lets a quick second toggle start from wherever the tick is now, rather than
    // jump.
    tickAnimation_->stop();
    const int ms = Animation::duration(tickMs);
    // A hidden widget or a zero duration jumps straight to the target, so a check box shown later
    // paints its settled state.
    if (ms <= 0 || !isVisible()) {
        tick_ = target;
        update();
        return;
    }
    tickAnimation_->setDuration(ms);
    tickAnimation_->setStartValue(tick_);
    tickAnimation_->setEndValue(target);
    tickAnimation_->start();
}

QRectF CheckBox::boxRect() const
{
    // The box sits 2 px from the left edge, centred vertically.
    return QRectF(2.0, (height() - boxSize) / 2.0, boxSize, boxSize);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = boxRect();
    const bool enabled = isEnabled();
    // on is the accent colour, darker while pressed; off is the border colour. A disabled box uses
    // the disabled fill for both.
    const QColor on = !enabled ? Theme::disabledFill() : isDown() ? color_.darker(118) : color_;
    const QColor off = enabled ? (isDown() ? Theme::secondaryText() : Theme::line()) : Theme::disabledFill();

    // The fill grows from the centre as the tick is drawn.
    p.setPen(QPen(tick_ > 0.0 ? on : off, 1.5));
    p.setBrush(enabled ? Theme::surface() : Theme::background());
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), Theme::checkBoxRadius, Theme::checkBoxRadius);
    if (tick_ > 0.0) {
        // inset shrinks from half the box to 0 as tick_ goes from 0 to 1. At tick_ 0.5 the inset
        // is 5.5 px on each side, leaving an 11 px filled square.
        const qreal inset = (1.0 - tick_) * boxSize / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(on);
        p.drawRoundedRect(
            box.adjusted(inset, inset, -inset, -inset), Theme::checkBoxRadius, Theme::checkBoxRadius);

        QPen ink(Theme::onAccent(), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        if (checkState() == Qt::PartiallyChecked) {
            // Partially checked: a horizontal dash 6 px in from each side, instead of the tick.
            p.drawLine(QPointF(box.left() + 6, box.center().y()), QPointF(box.right() - 6, box.center().y()));
        } else {
            QPainterPath tick;
            // Three points in box coordinates, laid out for the 22 px square: a short down stroke,
            // then a longer up stroke.
            tick.moveTo(box.left() + 5.5, box.top() + 11.5);
            tick.lineTo(box.left() + 9.5, box.top() + 15.5);
            tick.lineTo(box.left() + 16.5, box.top() + 7.0);
            // Draw the tick from its start as the animation runs.
            QPainterPath partial;
            // The partial path samples 24 points spaced evenly along the tick's length up to len,
            // so the corner appears only once len passes the first stroke.
            const qreal len = tick.length() * tick_;
            partial.moveTo(tick.pointAtPercent(0));
            for (int i = 1; i <= 24; ++i) {
                const qreal at = len * i / 24.0;
                partial.lineTo(tick.pointAtPercent(tick.percentAtLength(at)));
            }
            // Once fully drawn, the exact path replaces the sampled one.
            p.drawPath(tick_ >= 1.0 ? tick : partial);
        }
    }

    if (!text().isEmpty()) {
        p.setPen(enabled ? Theme::text() : Theme::disabledText());
        p.setFont(font());
        const QRectF textRect(box.right() + textGap, 0, width() - box.right() - textGap, height());
        // The text is elided on the right to fit the width left after the box and the gap.
        const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}

} // namespace platform
