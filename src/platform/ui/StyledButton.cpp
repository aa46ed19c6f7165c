/*
 * Paints a QPushButton itself: a rounded body, filled, outlined or plain in color_, then a centred
 * icon and elided text, or a turning spinner while loading. The style, colour, radius and loading
 * setters store their value and call update(), so paintEvent reads everything afresh. Loading also
 * blocks presses, through hitButton for the pointer and keyPressEvent for the keyboard, and drives
 * spinTimer_, whose timeout advances angle_.
 */
#include "platform/ui/StyledButton.h"

#include "platform/app/Clock.h"
#include "platform/app/MainQueue.h"
#include "platform/ui/FocusMark.h"
#include "platform/ui/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {
namespace {

constexpr int horizontalPadding = 22;
// At 16 ms a frame and 6 degrees a step, the spinner takes 60 steps a turn, a little under one
// second.
constexpr int spinnerFrameMs = 16;
constexpr qreal spinnerStepDegrees = 6.0;

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

} // namespace

StyledButton::StyledButton(QWidget *parent)
    : StyledButton(QString(), parent)
{ }

StyledButton::StyledButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , color_(Theme::accent())
    , radius_(Theme::buttonRadius)
{
    setFont(Theme::font(Theme::buttonSize, QFont::DemiBold));
    // A tap on a button must not take the focus from the field being edited.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCornerRadius(radius_);
    spinTimer_ = new Timer(this);
    connect(spinTimer_, &Timer::timeout, this, [this] {
        // fmod keeps the angle in [0, 360) however long the spinner runs.
        angle_ = std::fmod(angle_ + spinnerStepDegrees, 360.0);
        update();
    });
}

StyledButton::~StyledButton() = default;

void StyledButton::setButtonStyle(Style style)
{
    style_ = style;
    update();
}

void StyledButton::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void StyledButton::setCornerRadius(qreal radius)
{
    radius_ = radius;
    // The keyboard's mark runs round the body, which it moves in from the edge.
    FocusMark::setRadius(this, radius < 0 ? radius : radius + FocusMark::bodyInset);
    update();
}

void StyledButton::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    // Releasing the pressed state keeps the button from drawing pressed while the spinner shows.
    if (loading_ && isDown())
        setDown(false);
    setAccessibleDescription(loading_ ? QStringLiteral("Cargando") : QString());
    // With animations off the timer stays stopped and the spinner is drawn still at its last
    // angle.
    if (loading_ && Animation::enabled())
        spinTimer_->start(spinnerFrameMs);
    else
        spinTimer_->stop();
    update();
}

QSize StyledButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // For example, text 60 pixels wide gives 104 before any icon; the width never drops below 88
    // and the height is always Theme::controlHeight.
    int w = fm.horizontalAdvance(text()) + 2 * horizontalPadding;
    if (!icon().isNull())
        w += iconSize().width() + Theme::spacing;
    return QSize(qMax(w, 88), Theme::controlHeight);
}

QSize StyledButton::minimumSizeHint() const
{
    return QSize(Theme::controlHeight, Theme::controlHeight);
}

bool StyledButton::hitButton(const QPoint &pos) const
{
    // While loading every point misses, so mouse presses do nothing.
    return !loading_ && rect().contains(pos);
}

void StyledButton::keyPressEvent(QKeyEvent *event)
{
    if (loading_) {
        // Ignored rather than swallowed, so the key goes on to the parent.
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

qreal StyledButton::effectiveRadius(const QRectF &r) const
{
    const qreal half = qMin(r.width(), r.height()) / 2.0;
    // A negative radius_ gives a pill: for a 200 by 42 body that is 21; any radius is capped at
    // half the shorter side, so 30 also gives 21.
    return radius_ < 0 ? half : qMin(radius_, half);
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Under the keyboard's focus mark the body stands in from the edge, apart from the mark.
    const qreal inset = FocusMark::shownOn(this) ? FocusMark::bodyInset : 1;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = effectiveRadius(r);
    const bool enabled = isEnabled();
    // The pressed look shows only on an enabled button that is not loading.
    const bool pressed = isDown() && enabled && !loading_;

    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor ink;
    switch (style_) {
    case Style::Filled:
        // darker(118) divides the colour's value by 1.18.
        fill = !enabled ? Theme::disabledFill() : pressed ? color_.darker(118) : color_;
        ink = enabled ? Theme::onAccent() : Theme::disabledText();
        break;
    case Style::Outlined:
        border = enabled ? color_ : Theme::disabledFill();
        fill = pressed ? withAlpha(color_, 36) : QColor(Qt::transparent);
        ink = enabled ? color_ : Theme::disabledText();
        break;
    case Style::Plain:
        fill = pressed ? withAlpha(color_, 28) : QColor(Qt::transparent);
        ink = enabled ? (pressed ? color_.darker(118) : color_) : Theme::disabledText();
        break;
    }

    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    if (border.alpha() > 0) {
        p.setPen(QPen(border, 1.5));
        p.setBrush(Qt::NoBrush);
        // The 1.5-pixel pen is centred on its path, so moving the path in by half its width, 0.75,
        // keeps the stroke inside r.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }

    if (loading_) {
        // The spinner is at most 22 pixels and keeps 8 pixels clear above and below it; a 30-pixel
        // body gives a 14-pixel spinner.
        const qreal s = qMin<qreal>(22.0, r.height() - 16.0);
        paintSpinner(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), ink);
        return;
    }

    // Icon and text, centred together.
    const QFontMetricsF fm(font());
    const QString label = fm.elidedText(text(), Qt::ElideRight, r.width() - 2 * Theme::spacing);
    const qreal textW = fm.horizontalAdvance(label);
    const bool hasIcon = !icon().isNull();
    const QSize is = iconSize();
    // The gap between icon and text counts only when there is text, so a lone icon is centred
    // exactly.
    const qreal contentW = textW + (hasIcon ? is.width() + (label.isEmpty() ? 0 : Theme::spacing) : 0);
    qreal x = r.center().x() - contentW / 2.0;
    if (hasIcon) {
        const QRect iconRect(int(x), int(r.center().y() - is.height() / 2.0), is.width(), is.height());
        icon().paint(&p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        x += is.width() + Theme::spacing;
    }
    p.setPen(ink);
    p.setFont(font());
    // Offsetting the centre by half of ascent minus descent puts the middle of the glyph box on
    // the body's centre line.
    const qreal baseline = r.center().y() + (fm.ascent() - fm.descent()) / 2.0;
    p.drawText(QPointF(x, baseline), label);
}

void StyledButton::paintSpinner(QPainter &painter, const QRectF &area, const QColor &color) const
{
    // A faint full ring at alpha 70 is the track the turning arc runs on.
    QPen track(withAlpha(color, 70), 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(track);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(area);
    QPen arc(color, 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts angles counter-clockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(area, int((90.0 - angle_) * 16), int(-100 * 16));
}

} // namespace platform
