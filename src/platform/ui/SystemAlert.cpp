/*
 * Shows an alert as a dimmed overlay across a window, with a centred card holding a title, an
 * optional message and its actions. addAction creates each button, records it with its style and
 * handler in actions_, and rebuilds the action area; show attaches the overlay and places the
 * card. A press, or dismiss, detaches the alert and schedules its deletion, so each alert is used
 * once; actionTitles, actionStyle and pressButton let code find and drive a shown alert by its
 * buttons' text.
 */
#include "platform/ui/SystemAlert.h"

#include "platform/ui/Theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace platform {

namespace {

// The card is at most this wide and keeps 20 pixels of overlay on each side in narrower windows.
constexpr int cardWidth = 270;
constexpr int actionHeight = 44;

QFrame *hairline(QWidget *parent, bool vertical)
{
    auto *line = new QFrame(parent);
    // The object name is how relayoutActions tells hairlines, which it deletes, from buttons,
    // which it keeps; the card's style sheet also colours lines by it.
    line->setObjectName(QStringLiteral("systemAlertLine"));
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

} // namespace

SystemAlert::SystemAlert(const QString &title, const QString &message)
    : title_(title)
    , message_(message)
{
    setObjectName(QStringLiteral("systemAlert"));
    setAccessibleName(title);
    setAccessibleDescription(message);

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("systemAlertCard"));
    // The rules are scoped to the card's children; %1 gives action text the accent colour.
    card_->setStyleSheet(QStringLiteral("QFrame#systemAlertCard { background: #F2F2F4; border-radius: 14px; }"
                                        "QFrame#systemAlertLine { background: #C8C8CC; }"
                                        "QLabel { color: #111111; background: transparent; border: none; }"
                                        "QPushButton { border: none; background: transparent; color: %1;"
                                        " font-size: 17px; }"
                                        "QPushButton:pressed { background: #E0E0E4; }")
                             .arg(Theme::accent().name()));

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 18);
    texts->setSpacing(4);
    auto *titleLabel = new QLabel(title, card_);
    titleLabel->setObjectName(QStringLiteral("systemAlertTitle"));
    titleLabel->setFont(Theme::font(17, QFont::DemiBold));
    auto *messageLabel = new QLabel(message, card_);
    messageLabel->setObjectName(QStringLiteral("systemAlertMessage"));
    messageLabel->setFont(Theme::font(13));
    messageLabel->setVisible(!message.isEmpty());
    for (QLabel *label : { titleLabel, messageLabel }) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Plain text, so a title or message holding markup is shown as written.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    column->addLayout(texts);

    actionsBox_ = new QVBoxLayout;
    actionsBox_->setContentsMargins(0, 0, 0, 0);
    actionsBox_->setSpacing(0);
    column->addLayout(actionsBox_);
}

SystemAlert::~SystemAlert() = default;

QPushButton *SystemAlert::addAction(const QString &title, ActionStyle style, std::function<void()> handler)
{
    auto *button = new QPushButton(title, card_);
    button->setObjectName(QStringLiteral("systemAlertAction"));
    button->setAccessibleName(title);
    button->setFixedHeight(actionHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Cancel is bold and Destructive takes the error colour; the button's own style sheet
    // overrides the card's colour rule for that button.
    if (style == ActionStyle::Cancel)
        button->setStyleSheet(QStringLiteral("font-weight: bold;"));
    else if (style == ActionStyle::Destructive)
        button->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::error().name()));
    actions_.push_back({ button, style, std::move(handler) });
    // The alert is the connection's context, so the connection goes when the alert is destroyed.
    connect(button, &QPushButton::clicked, this, [this, button] { press(button); });
    // Rebuilt on each addition because the arrangement depends on how many actions there are.
    relayoutActions();
    return button;
}

void SystemAlert::relayoutActions()
{
    // Two actions sit side by side; one or three and more stack. Hairlines part them from the text
    // and from each other.
    while (QLayoutItem *item = actionsBox_->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                if (inner->widget() && inner->widget()->objectName() == QLatin1String("systemAlertLine"))
                    delete inner->widget();
                delete inner;
            }
        }
        if (item->widget() && item->widget()->objectName() == QLatin1String("systemAlertLine"))
            delete item->widget();
        delete item;
    }
    // For example, two actions give a hairline and one row of A, a vertical hairline and B; three
    // give a hairline before each of A, B and C.
    if (actions_.size() == 2) {
        actionsBox_->addWidget(hairline(card_, false));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(actions_[0].button);
        row->addWidget(hairline(card_, true));
        row->addWidget(actions_[1].button);
        actionsBox_->addLayout(row);
    } else {
        for (const Action &action : actions_) {
            actionsBox_->addWidget(hairline(card_, false));
            actionsBox_->addWidget(action.button);
        }
    }
    placeCard();
}

void SystemAlert::show(QWidget *anyWidgetInTheWindow, bool animated)
{
    if (attach(anyWidgetInTheWindow, animated))
        placeCard();
}

void SystemAlert::dismiss(bool animated)
{
    if (!isAttached())
        return;
    detach(animated);
    deleteLater();
}

void SystemAlert::press(QPushButton *button)
{
    // Returns at once when the alert is not attached, so a press that comes after a dismiss runs
    // no handler.
    if (!isAttached())
        return;
    // The handler is copied out and called last, after detach and deleteLater; deletion waits for
    // the event loop, so the alert is still alive while the handler runs.
    std::function<void()> handler;
    for (const Action &action : actions_) {
        if (action.button == button)
            handler = action.handler;
    }
    detach(true);
    deleteLater();
    if (handler)
        handler();
}

void SystemAlert::presenterDestroyed()
{
    dismiss(false);
}

QStringList SystemAlert::actionTitles() const
{
    QStringList titles;
    for (const Action &action : actions_)
        titles << action.button->text();
    return titles;
}

SystemAlert::ActionStyle SystemAlert::actionStyle(const QString &title) const
{
    for (const Action &action : actions_) {
        if (action.button->text() == title)
            return action.style;
    }
    // An unknown title answers Default, the same as a real default action.
    return ActionStyle::Default;
}

bool SystemAlert::pressButton(const QString &title)
{
    if (!isAttached())
        return false;
    for (const Action &action : actions_) {
        // With duplicate titles the first enabled one is pressed; a disabled match is skipped, so
        // a later one with the same title can answer.
        if (action.button->text() == title && action.button->isEnabled()) {
            press(action.button);
            return true;
        }
    }
    return false;
}

SystemAlert *SystemAlert::visible(QWidget *window)
{
    return topmost<SystemAlert>(window);
}

void SystemAlert::placeCard()
{
    // For example, a 390-pixel overlay gives a 270-pixel card at x 60, and a 300-pixel one gives
    // 260; at 40 pixels or less there is no room and the card keeps its old geometry.
    const int w = std::min(cardWidth, width() - 40);
    if (w <= 0)
        return;
    QLayout *layout = card_->layout();
    // activate brings the layout up to date with the latest buttons before its height is read;
    // height-for-width is used because the wrapped labels grow taller as the card narrows.
    layout->activate();
    const int h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->sizeHint().height();
    card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void SystemAlert::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    // Keeps the card centred whenever the overlay changes size.
    placeCard();
}

void SystemAlert::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Black at alpha 90 of 255 dims the window beneath; the card paints itself on top as a child.
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

} // namespace platform
