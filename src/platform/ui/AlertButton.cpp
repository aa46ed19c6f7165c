/*
 * Draws a rounded alert button itself rather than through the style: an accent-filled body for
 * style 0 and a tinted body for style 1, each with pressed and disabled looks and a centred,
 * elided title. Any style value other than 1 is treated as 0.
 */
#include "platform/ui/AlertButton.h"

#include "platform/ui/FocusMark.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

AlertButton::AlertButton(const QString &title, int style, QWidget *parent)
    : QPushButton(title, parent)
    , style_(style == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("alertButton"));
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(Theme::buttonSize, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The radius is the body's radius plus FocusMark::bodyInset, the amount paintEvent() insets
    // the body while the mark is shown.
    FocusMark::setRadius(this, Theme::buttonRadius + FocusMark::bodyInset);
}

void AlertButton::setTitleColor(const QColor &color)
{
    titleColor_ = color;
    update();
}

QColor AlertButton::titleColor() const
{
    // A set colour wins. Otherwise the filled style uses onAccent and the light style uses accent.
    if (titleColor_.isValid())
        return titleColor_;
    return style_ == 0 ? Theme::onAccent() : Theme::accent();
}

QSize AlertButton::sizeHint() const
{
    // Text width plus 32 px of padding, never below 96 px: a 40 px title asks for 96, a 100 px one
    // for 132.
    const int w = fontMetrics().horizontalAdvance(text()) + 32;
    return { std::max(w, 96), Theme::controlHeight };
}

QSize AlertButton::minimumSizeHint() const
{
    return { 64, Theme::controlHeight };
}

void AlertButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Under the keyboard's focus mark the body stands in from the edge, apart from the mark.
    const qreal inset = FocusMark::shownOn(this) ? FocusMark::bodyInset : 0.5;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(r, Theme::buttonRadius, Theme::buttonRadius);

    QColor fill = style_ == 0 ? Theme::accent() : Theme::accentTint();
    // A disabled filled button takes the disabled fill, while a disabled light one keeps its tint.
    // When pressed, style 0 uses accentPressed and style 1 divides the tint's value by 1.08.
    if (!isEnabled() && style_ == 0)
        fill = Theme::disabledFill();
    else if (isDown())
        fill = style_ == 0 ? Theme::accentPressed() : fill.darker(108);
    p.fillPath(shape, fill);

    QColor ink = titleColor();
    // A set title colour survives disabling and is only faded to 55% of its alpha. The filled
    // style's own colour switches to disabledText instead.
    if (!isEnabled() && style_ == 0 && !titleColor_.isValid())
        ink = Theme::disabledText();
    else if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.55);
    p.setPen(ink);
    p.setFont(font());
    // Elided to the width minus 8 px on each side, then centred in the whole rect.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 16);
    p.drawText(rect(), Qt::AlignCenter, shown);
}

} // namespace platform
