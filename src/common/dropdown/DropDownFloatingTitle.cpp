#include "common/dropdown/DropDownFloatingTitle.h"

#include "platform/app/Clock.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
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
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setContentsMargins(2, 0, 0, 0);
    label_->setFont(platform::Theme::font(13));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(pal);
    label_->setStyleSheet(QStringLiteral("background: transparent;"));
    label_->setGraphicsEffect(new QGraphicsOpacityEffect(label_));
    label_->hide();
    centro_ = field->height() / 2.0;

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
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, color);
    label_->setPalette(pal);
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
    case QEvent::Resize:
        centro_ = field_->height() / 2.0;
        place();
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
}

void DropDownFloatingTitle::animateTo(qreal target)
{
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
    if (!label_)
        return;
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(label_->graphicsEffect()))
        opacity->setOpacity(qBound(0.0, progress, 1.0));
    place();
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
    if (!label_ || !centro_)
        return;
    const qreal centre = *centro_ - rise * progress_;
    const bool beside = label_->parentWidget() != field_;
    const QPoint origin = beside ? field_->pos() : QPoint(0, 0);
    // Only as tall as its line, so that it never lies over the field's own text.
    const int height = label_->fontMetrics().height() + 2;
    label_->setGeometry(origin.x(), origin.y() + qRound(centre - height / 2.0), field_->width(), height);
    // Inside a field without a parent it would be clipped to nothing useful: it waits for one.
    const bool visible = beside && field_->isVisible() && progress_ > 0;
    label_->setVisible(visible);
    if (visible)
        label_->raise();
}
