/*
 * Builds the widgets the statistics pages share, and the dimmer that sits behind an open drop-down
 * list. ListDimmer is a child of its host and follows the host's size through an event filter. It
 * animates its own alpha and takes presses only while the target alpha is above 0; each press
 * emits tapped. makeChoiceBox wraps a DropDownScroll in a captioned, bordered box, and raiseChoice
 * lifts that box above the dimmer. The card builders lay a figure label, or a chart, into a card
 * made by screenstyle.
 */
#include "statistics/pages/StatisticsPageParts.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/app/Clock.h"
#include "platform/cloud/Auth.h"
#include "platform/ui/ShrinkLabel.h"
#include "platform/ui/Theme.h"
#include "statistics/model/ServiceTypePie.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

using platform::Theme;

namespace statisticspage {

namespace {

// The small downward chevron that tells a choice field from a text field.
class Chevron : public QWidget
{
public:
    explicit Chevron(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
        // Presses on the chevron fall through to the box beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::secondaryText(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(2.5, 5);
        path.lineTo(7, 9.5);
        path.lineTo(11.5, 5);
        p.drawPath(path);
    }
};

} // namespace

ListDimmer::ListDimmer(QWidget *host)
    : QWidget(host)
{
    setObjectName(QStringLiteral("background"));
    // The dimmer starts at alpha 0, so it begins by letting touches through; fadeTo switches this
    // on and off.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(host->rect());
    // The size is only copied here. Later host resizes reach the dimmer through eventFilter.
    host->installEventFilter(this);
}

void ListDimmer::fadeTo(qreal alpha)
{
    // A running fade is stopped so that two animations never write alpha_ at once. The stopped
    // animation deletes itself, and the QPointer then clears.
    if (animation_)
        animation_->stop();
    const bool covering = alpha > 0;
    // The touch setting follows the target, not the current alpha. A fade to 0 lets touches
    // through at once, even while the veil is still fading out. raise runs only when covering, so
    // raiseChoice, called after this, can lift a field's box above the veil.
    setAttribute(Qt::WA_TransparentForMouseEvents, !covering);
    if (covering)
        raise();
    const int ms = platform::Animation::duration(300);
    // When the duration comes out at 0 or less, the alpha is set at once and no animation is made.
    if (ms <= 0) {
        setAlpha(alpha);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    // The fade starts from the current alpha, so a fade cut off halfway carries on from where it
    // stopped. Example: 0.3 to 0 rather than 0.6 to 0.
    animation->setStartValue(alpha_);
    animation->setEndValue(alpha);
    animation->setDuration(ms);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setAlpha(value.toReal()); });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ListDimmer::setAlpha(qreal alpha)
{
    alpha_ = alpha;
    update();
}

void ListDimmer::paintEvent(QPaintEvent *)
{
    if (alpha_ <= 0)
        return;
    QPainter p(this);
    QColor veil(Qt::black);
    // The veil's opacity is half the alpha: fadeTo(0.6) ends in black at 0.3 opacity.
    veil.setAlphaF(float(alpha_ * 0.5));
    p.fillRect(rect(), veil);
}

void ListDimmer::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops it from reaching the widgets under the veil.
    event->accept();
    Q_EMIT tapped();
}

bool ListDimmer::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the parent are acted on. The event is never swallowed, because the base
    // filter's result is returned.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QFrame *makeFigureCard(QWidget *parent, const QString &objectName, const QString &caption,
    const QString &valueName, QLabel **value)
{
    QFrame *card = screenstyle::makeCard(parent, objectName);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(screenstyle::cardPadding, 12, screenstyle::cardPadding, 12);
    layout->setSpacing(2);
    QLabel *title = screenstyle::makeCaption(caption, card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *figure = new platform::ShrinkLabel(card);
    figure->setObjectName(valueName);
    figure->setAlignment(Qt::AlignCenter);
    figure->setMinimumScaleFactor(0.3);
    figure->setFont(Theme::font(34, QFont::Bold));
    QPalette pal = figure->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 72, 109));
    figure->setPalette(pal);
    // Screen readers read the figure under its caption, since the number alone has no meaning.
    figure->setAccessibleName(caption);
    layout->addWidget(figure);
    *value = figure;
    return card;
}

void styleChoiceField(DropDownScroll *field)
{
    field->setFont(Theme::font(Theme::bodySize, QFont::DemiBold));
    field->setSelectedRowColor(Theme::accentTint());
    // The caption above the box names the field; a floating title would only be clipped by the box.
    field->setTituloColor(Qt::transparent);
    field->setRowHeight(30);
    field->setTableFontSize(15);
    field->setMinimumHeight(36);
}

QWidget *makeChoiceBox(QWidget *parent, DropDownScroll *field, const QString &caption)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(screenstyle::makeCaption(caption.toUpper(), column));

    auto *box = new QFrame(column);
    // The box's name comes from the field's, so the field must be named first. The #name selector
    // keeps the border and background off the field and the chevron inside the box.
    box->setObjectName(field->objectName() + QStringLiteral("Box"));
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                           .arg(box->objectName(), Theme::surface().name(), Theme::line().name()));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 2, 10, 2);
    row->setSpacing(6);
    // The field is reparented into the box, so pages can create it with no parent.
    field->setParent(box);
    field->setAccessibleName(caption);
    // The field takes all the spare width, which keeps the chevron at the right edge.
    row->addWidget(field, 1);
    row->addWidget(new Chevron(box));
    layout->addWidget(box);
    return column;
}

void raiseChoice(DropDownScroll *field, QWidget *host)
{
    QWidget *w = field;
    // Climbs from the field to the ancestor directly under host. If the field is not inside host,
    // w ends as null and nothing is raised.
    while (w && w->parentWidget() != host)
        w = w->parentWidget();
    if (w)
        w->raise();
}

QString signedInUid()
{
    const std::optional<platform::cloud::User> user = platform::cloud::Auth::auth().currentUser();
    return user ? user->uid() : QString();
}

} // namespace statisticspage

namespace statisticspage {

QWidget *makeTypeKey(QWidget *parent)
{
    // Two rows of two: the four names side by side do not fit a phone's card.
    auto *key = new QWidget(parent);
    key->setObjectName(QStringLiteral("typeKey"));
    auto *grid = new QGridLayout(key);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The empty stretching columns 0 and 5 centre columns 1 to 4 within the key.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(5, 1);
    for (int i = 0; i < 4; ++i) {
        auto *swatch = new QLabel(key);
        swatch->setFixedSize(10, 10);
        swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;")
                                  .arg(ServiceTypePie::colors()[size_t(i)].name()));
        QLabel *name = screenstyle::makeCaption(ServiceTypePie::labels().at(i), key);
        name->setWordWrap(false);
        // Worked out: i = 0 and i = 2 give column 1, while i = 1 and i = 3 give column 3. The rows
        // are i / 2, and each name sits in the column right after its swatch.
        const int column = 1 + (i % 2) * 2;
        grid->addWidget(swatch, i / 2, column);
        grid->addWidget(name, i / 2, column + 1);
    }
    return key;
}

QFrame *makeChartCard(QWidget *parent, const QString &objectName, const QString &title, QWidget *chart)
{
    QFrame *card = screenstyle::makeCard(parent, objectName);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(screenstyle::cardPadding, 14, screenstyle::cardPadding, 14);
    layout->setSpacing(8);
    layout->addWidget(screenstyle::makeSectionTitle(title, card));
    chart->setParent(card);
    // The stretch of 1 gives the chart any spare height in the card.
    layout->addWidget(chart, 1);
    return card;
}

} // namespace statisticspage
