/*
 * Builds a modal alert as a window overlay: a centred card with an optional picture, a title, a
 * description, text fields and buttons, drawn over a dimmed window with a shadow. A button press
 * detaches the alert, emits closed() and then runs that button's handler. An alert made without an
 * owner deletes itself once closed; one with an owner is deleted when the owner is destroyed.
 * placeCard() runs after every addition, show and resize, so the card's height follows its content
 * and the window.
 */
#include "platform/ui/AlertView.h"

#include "platform/app/Log.h"
#include "platform/ui/AlertButton.h"
#include "platform/ui/Assets.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WrapLabel.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

// The card is at most 320 px wide and stays 28 px inside each window edge.
constexpr int imageSide = 84;
constexpr int cardMaxWidth = 320;
constexpr int windowMargin = 28;
constexpr qreal alertCardRadius = 16.0;

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    // Texts name what the technician typed or read (an address, a company, a label): one wider than
    // the card wraps inside itself rather than being cut.
    auto *label = new WrapLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace

// owned_ records whether an owner was given; closeAlert() and press() use it to decide whether
// closing also deletes the alert.
AlertView::AlertView(const QString &title, const QString &description, const QString &imageName,
    int alertStyle, QObject *owner)
    : title_(title)
    , description_(description)
    , imageName_(imageName)
    , alertStyle_(alertStyle)
    , owner_(owner)
    , owned_(owner != nullptr)
{
    setObjectName(QStringLiteral("alertView"));
    setAccessibleName(title);
    setAccessibleDescription(description);
    if (owner)
        connect(owner, &QObject::destroyed, this, [this](QObject *dying) {
            forgetFocusIn(dying);
            detach(false);
            deleteLater();
        });

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("alertCard"));
    // The card states its own look in full: a screen's style sheet must not leak into it.
    card_->setStyleSheet(QStringLiteral("QFrame#alertCard { background: %1; border-radius: %2px; }"
                                        "QLabel { background: transparent; border: none; }"
                                        "QLineEdit { border: 1px solid %3; border-radius: 8px;"
                                        " padding: 0 10px; background: white; color: %4; }"
                                        "QLineEdit:focus { border: 2px solid %5; }")
                             .arg(Theme::surface().name())
                             .arg(alertCardRadius)
                             .arg(Theme::line().name(), Theme::text().name(), Theme::accent().name()));

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(22, 24, 22, 20);
    column->setSpacing(0);

    imageLabel_ = new QLabel(card_);
    imageLabel_->setObjectName(QStringLiteral("alertImage"));
    imageLabel_->setAlignment(Qt::AlignCenter);
    imageLabel_->setFixedHeight(imageSide);
    const QPixmap picture = Assets::pixmap(imageName, QSize(imageSide, imageSide));
    imageLabel_->setPixmap(picture);
    // A missing picture (a null pixmap) hides its label and skips the 16 px gap below it.
    imageLabel_->setVisible(!picture.isNull());
    column->addWidget(imageLabel_);
    if (!picture.isNull())
        column->addSpacing(16);

    auto *titleLabel = makeLabel(title, Theme::font(19, QFont::Bold), Theme::text(), card_);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    column->addWidget(titleLabel);
    column->addSpacing(8);
    auto *descriptionLabel = makeLabel(description, Theme::font(15), Theme::secondaryText(), card_);
    descriptionLabel->setObjectName(QStringLiteral("alertDescription"));
    // An empty description is hidden so that it adds no height.
    descriptionLabel->setVisible(!description.isEmpty());
    column->addWidget(descriptionLabel);

    fieldsBox_ = new QVBoxLayout;
    fieldsBox_->setContentsMargins(0, 0, 0, 0);
    fieldsBox_->setSpacing(8);
    column->addLayout(fieldsBox_);
    column->addSpacing(20);

    buttonsBox_ = new QBoxLayout(QBoxLayout::LeftToRight);
    buttonsBox_->setContentsMargins(0, 0, 0, 0);
    buttonsBox_->setSpacing(10);
    column->addLayout(buttonsBox_);
}

AlertView::~AlertView() = default;

AlertButton *AlertView::addButton(const QString &title, int style, std::function<void()> handler)
{
    auto *button = new AlertButton(title, style, card_);
    buttons_ << button;
    handlers_.insert(button, std::move(handler));
    // From the third button on, buttons stack vertically instead of sharing one row.
    if (buttons_.size() == 3)
        buttonsBox_->setDirection(QBoxLayout::TopToBottom);
    buttonsBox_->addWidget(button);
    // Clicks go through press() rather than straight to the handler, so a click after the alert
    // has closed is ignored.
    connect(button, &QPushButton::clicked, this, [this, button] { press(button); });
    placeCard();
    return button;
}

QLineEdit *AlertView::addTextField(const std::function<void(QLineEdit *)> &configure)
{
    auto *field = new QLineEdit(card_);
    field->setObjectName(QStringLiteral("alertTextField"));
    field->setFont(Theme::font(Theme::bodySize));
    field->setFixedHeight(Theme::controlHeight - 4);
    // Only the first field adds the 14 px gap above the fields.
    if (fields_.isEmpty())
        fieldsBox_->addSpacing(14);
    fields_ << field;
    fieldsBox_->addWidget(field);
    if (configure)
        configure(field);
    // A field that configure left without an accessible name takes the description, or the title
    // when the description is empty.
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(description_.isEmpty() ? title_ : description_);
    placeCard();
    return field;
}

void AlertView::show(QWidget *anyWidgetInTheWindow, bool animated)
{
    // Showing without buttons is allowed but logged, because the alert then has no button to
    // press.
    if (buttons_.isEmpty())
        qCWarning(lcUi) << "alert shown without buttons:" << title_;
    if (!attach(anyWidgetInTheWindow, animated))
        return;
    placeCard();
}

void AlertView::dismiss(bool animated)
{
    closeAlert(animated);
}

void AlertView::closeAlert(bool animated)
{
    // Does nothing unless attached, so a second dismiss emits closed() only once. Afterwards an
    // unowned alert is deleted, unless a slot on closed() has shown it again.
    if (!isAttached())
        return;
    detach(animated);
    Q_EMIT closed();
    if (!owned_ && !isAttached())
        deleteLater();
}

void AlertView::press(AlertButton *button)
{
    // Ignored once detached or for a disabled button, so a repeated click cannot run a handler
    // twice.
    if (!isAttached() || !button->isEnabled())
        return;
    // The handler is copied out first: it may delete or re-show this very alert.
    const std::function<void()> handler = handlers_.value(button);
    // The handler may delete the alert; the QPointer keeps the code below from touching it in that
    // case.
    QPointer<AlertView> self(this);
    detach(true);
    Q_EMIT closed();
    if (handler)
        handler();
    // An unowned alert is deleted after its handler ran, unless the handler showed it again.
    if (self && !self->owned_ && !self->isAttached())
        self->deleteLater();
}

void AlertView::presenterDestroyed()
{
    closeAlert(false);
}

QStringList AlertView::buttonTitles() const
{
    QStringList titles;
    for (const AlertButton *button : buttons_)
        titles << button->title();
    return titles;
}

bool AlertView::pressButton(const QString &title)
{
    if (!isAttached())
        return false;
    for (AlertButton *button : std::as_const(buttons_)) {
        // Presses the first enabled button with this title. Returns false when the alert is
        // detached or no enabled button matches.
        if (button->title() == title && button->isEnabled()) {
            press(button);
            return true;
        }
    }
    return false;
}

AlertView *AlertView::visible(QWidget *window)
{
    return topmost<AlertView>(window);
}

void AlertView::placeCard()
{
    // Width is the smaller of 320 and the window width minus 56: a 300 px window gives 244. While
    // the overlay has no usable size (w <= 0), nothing is placed.
    const int w = std::min(cardMaxWidth, width() - 2 * windowMargin);
    if (w <= 0)
        return;
    QLayout *layout = card_->layout();
    // Activated first so the height reflects widgets that were just added. Height follows the
    // width, is capped to the window minus its margins, and the card is centred.
    layout->activate();
    int h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->sizeHint().height();
    h = std::min(h, height() - 2 * windowMargin);
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    update();
}

void AlertView::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    placeCard();
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Dims the whole window behind the card.
    p.fillRect(rect(), QColor(10, 16, 26, 115));
    // A soft shadow under the card: a few widening, fading outlines.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = card_->geometry();
    // Eight filled rounded rects, each 1 px wider on every side and shifted 3 px down, with alpha
    // falling from 8 to 1. They overlap, so the shadow is darkest next to the card.
    for (int i = 1; i <= 8; ++i) {
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), alertCardRadius + i, alertCardRadius + i);
        p.fillPath(ring, QColor(0, 0, 0, 9 - i));
    }
}

} // namespace platform
