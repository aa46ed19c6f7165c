/*
 * Paints a line edit's placeholder itself, moving it between a resting spot inside the text area
 * and a small floating title above it, along with an optional left icon and an underline. Text
 * changes, focus changes and error messages all go through updateFloating(), which picks the float
 * state and runs floatAnimation_ toward 0 or 1. Each animation value passes through
 * setFloatProgress() into a repaint, and paintEvent() interpolates the title's size, baseline and
 * colour by that progress. updateMargins() sets the text margins that push QLineEdit's own text
 * below the title band and right of the icon. setContentOpacity() fades both the palette text
 * colours and everything this class paints.
 */
#include "platform/ui/FloatingLabelTextField.h"

#include "platform/app/Clock.h"
#include "platform/ui/Assets.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace platform {
namespace {

// The two static_asserts below tie the header's public title constants to these bands, so changing
// a band or the field height without updating those constants stops the build.
constexpr int titleBand = 20; // room above the text for the floating title
constexpr int bottomBand = 8; // room between the text and the line
constexpr int iconGap = 10;
constexpr int lineEditInset = FloatingLabelTextField::titleInset; // QLineEdit's own inset of the text
static_assert(FloatingLabelTextField::titleBaseline == titleBand - 6);
static_assert(FloatingLabelTextField::titleAboveText
    == (titleBand + Theme::fieldHeight - bottomBand) / 2 - FloatingLabelTextField::titleBaseline);

// The palette colours QLineEdit draws its text, cursor and selection with.
constexpr QPalette::ColorRole fadedRoles[]
    = { QPalette::Text, QPalette::Highlight, QPalette::HighlightedText, QPalette::PlaceholderText };
constexpr int floatMs = 160;

} // namespace

FloatingLabelTextField::FloatingLabelTextField(QWidget *parent)
    : LineField(parent)
    , lineColor_(Theme::line())
    , selectedLineColor_(Theme::accent())
    , titleColor_(Theme::secondaryText())
    , selectedTitleColor_(Theme::accent())
    , errorColor_(Theme::error())
{
    Theme::styleBorderlessField(this);

    // The animation is a child of this field, and its only output is floatProgress_; it never
    // touches floating_.
    floatAnimation_ = new QVariantAnimation(this);
    floatAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(floatAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { setFloatProgress(v.toReal()); });

    // textChanged fires for setText() as well as typing, so text set in code also raises the
    // title.
    connect(this, &QLineEdit::textChanged, this, &FloatingLabelTextField::updateFloating);
    connect(this, &QLineEdit::textEdited, this, &FloatingLabelTextField::editingChanged);
    // Margins are set now so the first layout already leaves room for the title and underline.
    updateMargins();
}

FloatingLabelTextField::~FloatingLabelTextField() = default;

void FloatingLabelTextField::setPlaceholderText(const QString &text)
{
    placeholder_ = text;
    // The placeholder is never handed to QLineEdit, so it reaches assistive tools only through the
    // accessible name.
    setAccessibleName(text);
    update();
}

FloatingLabelTextField *FloatingLabelTextField::withTag(const QWidget *container, int tag)
{
    if (!container)
        return nullptr;
    // findChildren searches all descendants, so a tag shared by several fields returns whichever
    // comes first in that search.
    const auto fields = container->findChildren<FloatingLabelTextField *>();
    for (FloatingLabelTextField *field : fields) {
        if (field->tag() == tag)
            return field;
    }
    return nullptr;
}

void FloatingLabelTextField::setIconName(const QString &name)
{
    // setIcon() clears iconName_, so the name must be stored after that call or it would be wiped
    // at once.
    setIcon(name.isEmpty() ? QIcon() : Assets::icon(name));
    iconName_ = name;
}

void FloatingLabelTextField::setIcon(const QIcon &icon)
{
    icon_ = icon;
    iconName_.clear();
    updateMargins();
    update();
}

void FloatingLabelTextField::setReservesIconSpace(bool reserve)
{
    reservesIconSpace_ = reserve;
    updateMargins();
    update();
}

void FloatingLabelTextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // Re-running the keyboard setup adds or drops the hidden-text hints to match the new echo
    // mode.
    setKeyboardType(keyboardType_); // recomputes the input hints for the new mode
}

void FloatingLabelTextField::setKeyboardType(KeyboardType type)
{
    keyboardType_ = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::Default:
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        break;
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::PhonePad:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::Url:
        hints = Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        break;
    }
    // A password must never reach a predictive dictionary or be shown by an input method.
    if (isSecureTextEntry())
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    setInputMethodHints(hints);
}

void FloatingLabelTextField::setLineColor(const QColor &color)
{
    lineColor_ = color;
    update();
}

void FloatingLabelTextField::setSelectedLineColor(const QColor &color)
{
    selectedLineColor_ = color;
    update();
}

void FloatingLabelTextField::setTitleColor(const QColor &color)
{
    titleColor_ = color;
    update();
}

void FloatingLabelTextField::setSelectedTitleColor(const QColor &color)
{
    selectedTitleColor_ = color;
    update();
}

void FloatingLabelTextField::setErrorColor(const QColor &color)
{
    errorColor_ = color;
    update();
}

void FloatingLabelTextField::setErrorMessage(const QString &message)
{
    errorMessage_ = message;
    updateFloating();
    update();
}

void FloatingLabelTextField::setContentOpacity(qreal opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    if (opacity == contentOpacity_)
        return;
    // The unfaded colours are saved only when leaving full opacity. A fade from 1 to 0.5 to 0.25
    // therefore scales the original alpha by 0.25 rather than compounding to 0.125.
    if (contentOpacity_ >= 1.0)
        opaquePalette_ = palette();
    contentOpacity_ = opacity;
    applyContentOpacity();
    update();
}

void FloatingLabelTextField::applyContentOpacity()
{
    QPalette pal = palette();
    for (QPalette::ColorRole role : fadedRoles) {
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            QColor color = opaquePalette_.color(group, role);
            // Alpha is scaled, not replaced, so a colour that was already translucent stays
            // proportionally so.
            color.setAlphaF(color.alphaF() * contentOpacity_);
            pal.setColor(group, role, color);
        }
    }
    setPalette(pal);
}

QString FloatingLabelTextField::titleText() const
{
    return hasError() ? errorMessage_ : placeholder_;
}

QSize FloatingLabelTextField::sizeHint() const
{
    return QSize(260, Theme::fieldHeight);
}

QSize FloatingLabelTextField::minimumSizeHint() const
{
    return QSize(80, Theme::fieldHeight);
}

void FloatingLabelTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A context menu taking and giving back the focus is not a new editing session.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT editingBegan();
    updateFloating();
}

void FloatingLabelTextField::focusOutEvent(QFocusEvent *event)
{
    LineField::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT editingEnded();
    updateFloating();
}

void FloatingLabelTextField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMargins();
}

void FloatingLabelTextField::updateFloating()
{
    // An error keeps the title up even for an empty, unfocused field, since the error text is
    // shown in the title's place.
    const bool shouldFloat = hasFocus() || !text().isEmpty() || hasError();
    if (shouldFloat == floating_)
        return;
    floating_ = shouldFloat;
    const qreal target = floating_ ? 1.0 : 0.0;
    floatAnimation_->stop();
    // The duration can come back as zero or less, for example when animations are off; the
    // progress then jumps straight to the target and no animation runs.
    const int ms = Animation::duration(floatMs);
    if (ms <= 0) {
        setFloatProgress(target);
        return;
    }
    floatAnimation_->setDuration(ms);
    // Starting from the current progress lets a focus change mid-animation reverse smoothly
    // instead of snapping back to an end.
    floatAnimation_->setStartValue(floatProgress_);
    floatAnimation_->setEndValue(target);
    floatAnimation_->start();
}

void FloatingLabelTextField::updateMargins()
{
    // The icon's room is reserved whenever there is an icon or reservesIconSpace_ is set, so text
    // lines up with that of neighbouring fields.
    const int left = icon_.isNull() && !reservesIconSpace_ ? 0 : Theme::iconSize + iconGap;
    // The top and bottom margins move QLineEdit's own text down below the title band and above the
    // underline.
    setTextMargins(left, titleBand, 0, bottomBand);
    updateGeometry();
}

void FloatingLabelTextField::setFloatProgress(qreal progress)
{
    floatProgress_ = progress;
    update();
}

QColor FloatingLabelTextField::currentLineColor() const
{
    if (hasError())
        return errorColor_;
    return hasFocus() ? selectedLineColor_ : lineColor_;
}

QColor FloatingLabelTextField::currentTitleColor() const
{
    if (hasError())
        return errorColor_;
    return hasFocus() ? selectedTitleColor_ : titleColor_;
}

void FloatingLabelTextField::paintEvent(QPaintEvent *event)
{
    // At zero opacity nothing is drawn at all, including QLineEdit's own text and cursor.
    if (contentOpacity_ <= 0.0)
        return;
    QLineEdit::paintEvent(event);

    QPainter p(this);
    p.setOpacity(contentOpacity_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QMargins m = textMargins();
    const QRectF textRect = QRectF(rect()).adjusted(m.left(), m.top(), -m.right(), -m.bottom());

    if (!icon_.isNull()) {
        const QRect iconRect(
            0, int(textRect.center().y() - Theme::iconSize / 2.0), Theme::iconSize, Theme::iconSize);
        icon_.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

    // The placeholder shrinks and rises into the title as the float progress goes from 0 to 1.
    const QString title = titleText();
    // With progress at 0 and text present, the resting placeholder would overlap the text, so it
    // is drawn only when the field is empty or the title has started to rise.
    if (!title.isEmpty() && (floatProgress_ > 0.0 || text().isEmpty())) {
        const qreal t = floatProgress_;
        // pixelSize() returns -1 for a font sized in points, so the resolved size is taken from
        // QFontInfo instead.
        const qreal bodyPx = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
        QFont titleFont = font();
        // The size moves linearly toward the caption size; with a 16 px body, a 12 px caption and
        // t = 0.5 it draws at 14 px.
        titleFont.setPixelSize(qMax(1, qRound(bodyPx + (Theme::captionSize - bodyPx) * t)));
        if (t > 0.5)
            titleFont.setWeight(QFont::Medium);
        const QFontMetricsF fm(titleFont);
        const QFontMetricsF bodyFm(font());
        // The resting baseline centres the body font's ascent-minus-descent on the text
        // rectangle's vertical centre, where QLineEdit places its text.
        const qreal restingBaseline = textRect.center().y() + (bodyFm.ascent() - bodyFm.descent()) / 2.0;
        const qreal floatingBaseline = titleBaseline;
        const qreal baseline = restingBaseline + (floatingBaseline - restingBaseline) * t;
        const qreal x = textRect.left() + lineEditInset;
        QColor color = isEnabled() ? Theme::placeholder() : Theme::disabledText();
        // While the field is disabled the title keeps the disabled colour at every progress;
        // otherwise it blends channel by channel toward the focus or error colour.
        if (t > 0.0 && isEnabled()) {
            const QColor target = currentTitleColor();
            color = QColor::fromRgbF(color.redF() + (target.redF() - color.redF()) * t,
                color.greenF() + (target.greenF() - color.greenF()) * t,
                color.blueF() + (target.blueF() - color.blueF()) * t);
        }
        p.setFont(titleFont);
        p.setPen(color);
        // Risen, a title reads in capitals, like the drop-down fields' and the section captions;
        // an error message stays as written.
        const QString drawn = t > 0.5 && !hasError() ? title.toUpper() : title;
        // The title is elided to the width from its left edge to the widget's right edge, so a
        // long error message ends in an ellipsis.
        const QString shown = fm.elidedText(drawn, Qt::ElideRight, width() - x);
        p.drawText(QPointF(x, baseline), shown);
    }

    // The underline doubles to 2 px while the field is focused or in error, and grows upward from
    // the bottom edge.
    const bool thick = hasFocus() || hasError();
    const qreal lineWidth = thick ? 2.0 : 1.0;
    QColor line = isEnabled() ? currentLineColor() : Theme::disabledFill();
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawRect(QRectF(0, height() - lineWidth, width(), lineWidth));
}

} // namespace platform
