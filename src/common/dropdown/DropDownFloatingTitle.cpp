#include "common/dropdown/DropDownFloatingTitle.h"

#include "platform/app/Clock.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QLineEdit>
#include <QVariantAnimation>

namespace {

constexpr int titleMs = 300;

} // namespace

DropDownFloatingTitle::DropDownFloatingTitle(QWidget *field)
    : QObject(field)
    , field_(field)
{
    label_ = new QLabel(field);
    label_->setObjectName(QStringLiteral("titlelabel"));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Top-aligned in a label exactly one line tall, so that its baseline is known to the pixel.
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFont(platform::Theme::font(13));
    label_->setStyleSheet(QStringLiteral("background: transparent;"));
    label_->hide();

    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setProgress(value.toReal()); });

    adoptParent();
    setProgress(0);
}

DropDownFloatingTitle::~DropDownFloatingTitle()
{
    if (label_ && label_->parent() != field_)
        delete label_.data();
}

void DropDownFloatingTitle::show(const QString &text, const QColor &color)
{
    if (!label_)
        return;
    label_->setText(text);
    color_ = color;
    paint();
    animateTo(1);
}

void DropDownFloatingTitle::hide()
{
    animateTo(0);
}

void DropDownFloatingTitle::fieldEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        adoptParent();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ContentsRectChange:
        place();
        break;
    default:
        break;
    }
}

void DropDownFloatingTitle::animateTo(qreal target)
{
    // Asked again for where it is going: a keystroke must not restart the movement.
    if (target == target_ && (animation_->state() == QAbstractAnimation::Running || progress_ == target))
        return;
    target_ = target;
    animation_->stop();
    const int ms = platform::Animation::duration(titleMs);
    if (ms <= 0) {
        setProgress(target);
        return;
    }
    animation_->setDuration(ms);
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void DropDownFloatingTitle::setProgress(qreal progress)
{
    progress_ = progress;
    paint();
    place();
}

void DropDownFloatingTitle::paint()
{
    if (!label_)
        return;
    QColor shown = color_;
    shown.setAlphaF(color_.alphaF() * qBound(0.0, progress_, 1.0));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, shown);
    label_->setPalette(pal);
}

void DropDownFloatingTitle::adoptParent()
{
    if (!label_)
        return;
    QWidget *home = field_->parentWidget() ? field_->parentWidget() : field_;
    if (label_->parentWidget() != home)
        label_->setParent(home);
    place();
}

void DropDownFloatingTitle::place()
{
    if (!label_)
        return;
    // Up, it stands over the field's text as a floating-label field's title stands over its own
    // (same baseline above the text line, same left edge as the text); it rests `rise` lower.
    int inset = platform::FloatingLabelTextField::titleInset;
    qreal textCentre = field_->height() / 2.0;
    if (auto *line = qobject_cast<QLineEdit *>(field_)) {
        const QRect textRect = line->contentsRect().marginsRemoved(line->textMargins());
        inset += textRect.left();
        textCentre = textRect.top() + textRect.height() / 2.0;
    }
    const QFontMetrics metrics = label_->fontMetrics();
    const int height = metrics.height();
    const qreal baseline = textCentre - platform::FloatingLabelTextField::titleAboveText;
    centro_ = baseline - metrics.ascent() + height / 2.0 + rise;
    const qreal centre = *centro_ - rise * progress_;
    label_->setContentsMargins(inset, 0, 0, 0);

    const bool beside = label_->parentWidget() != field_;
    const QPoint origin = beside ? field_->pos() : QPoint(0, 0);
    label_->setGeometry(origin.x(), origin.y() + qRound(centre - height / 2.0), field_->width(), height);
    // Inside a field without a parent it would be clipped to nothing useful: it waits for one.
    const bool visible = beside && field_->isVisible() && progress_ > 0;
    label_->setVisible(visible);
    if (visible)
        label_->raise();
}
