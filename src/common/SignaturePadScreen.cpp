/*
 * Builds and styles the shared signature screen in steps the screen calls in turn. build lays out
 * the header, the pad card, the optional caption and the button column, and returns pointers to
 * every part. styleSignatureCard later gives the card its white, rounded, shadowed look.
 * fadeSignatureControls dims or restores controls around strokes. Qt parenting puts the pad under
 * the card and every other part under the screen; the returned struct only points at them.
 */
#include "common/SignaturePadScreen.h"

#include "common/ApplyCardShadow.h"
#include "platform/app/Clock.h"
#include "platform/ui/Assets.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

using platform::StyledButton;
using platform::Theme;

SignaturePadScreen SignaturePadScreen::build(QWidget *screen, const QString &title, const Names &names)
{
    SignaturePadScreen s;
    // The page colour goes in the palette's Window role, which Qt paints only when auto-fill is
    // on.
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, Theme::background());
    screen->setPalette(pal);

    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    s.back = new QToolButton(screen);
    s.back->setObjectName(names.back);
    s.back->setAccessibleName(QStringLiteral("Atrás"));
    s.back->setToolTip(QStringLiteral("Atrás"));
    s.back->setIcon(platform::Assets::icon(QStringLiteral("back")));
    s.back->setIconSize(QSize(24, 24));
    s.back->setFixedSize(40, 40);
    s.back->setAutoRaise(true);
    s.back->setCursor(Qt::PointingHandCursor);
    s.title = new QLabel(title, screen);
    s.title->setObjectName(QStringLiteral("Titulo"));
    s.title->setAlignment(Qt::AlignCenter);
    s.title->setFont(Theme::font(20, QFont::Bold));
    s.title->setStyleSheet(QStringLiteral("color: #1F3A5F; background: transparent;"));
    top->addWidget(s.back);
    top->addWidget(s.title, 1);
    // Matches the back arrow's 40-pixel width so the title is centred on the whole screen.
    top->addSpacing(40);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(16);
    s.card = new QFrame(screen);
    s.card->setObjectName(QStringLiteral("signatureBg"));
    auto *bgBox = new QVBoxLayout(s.card);
    bgBox->setContentsMargins(12, 12, 12, 12);
    s.pad = new platform::SignaturePad(s.card);
    s.pad->setObjectName(names.pad);
    s.pad->setAccessibleName(names.padAccessible);
    s.pad->setStrokeColor(Theme::signatureInk());
    bgBox->addWidget(s.pad);
    // With no caption text, the card goes straight into the row and caption stays null. Otherwise,
    // card and caption share a column that takes the row's stretch.
    if (names.captionText.isEmpty()) {
        middle->addWidget(s.card, 1);
    } else {
        auto *padColumn = new QVBoxLayout;
        padColumn->setSpacing(6);
        padColumn->addWidget(s.card, 1);
        s.caption = new QLabel(names.captionText, screen);
        s.caption->setObjectName(names.caption);
        s.caption->setAlignment(Qt::AlignCenter);
        s.caption->setFont(Theme::font(Theme::captionSize));
        s.caption->setStyleSheet(QStringLiteral("color: #5F6B7A; background: transparent;"));
        padColumn->addWidget(s.caption);
        middle->addLayout(padColumn, 1);
    }

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    // Stretches above and below centre the two 140-pixel buttons vertically beside the pad.
    buttons->addStretch(1);
    s.save = new StyledButton(QStringLiteral("Guardar"), screen);
    s.save->setObjectName(names.save);
    s.save->setAccessibleName(s.save->text());
    s.save->setFixedSize(140, Theme::controlHeight);
    s.erase = new StyledButton(QStringLiteral("Borrar"), screen);
    s.erase->setObjectName(names.erase);
    s.erase->setAccessibleName(s.erase->text());
    s.erase->setButtonStyle(StyledButton::Style::Outlined);
    s.erase->setFixedSize(140, Theme::controlHeight);
    buttons->addWidget(s.save);
    buttons->addWidget(s.erase);
    buttons->addStretch(1);
    middle->addLayout(buttons);
    // Stretch 1 gives the middle row all spare height, so the header keeps its natural size.
    layout->addLayout(middle, 1);
    return s;
}

void styleSignatureCard(QFrame *card, platform::SignaturePad *pad)
{
    // A transparent pad lets the card's white, rounded background show through.
    pad->setBackgroundColor(Qt::transparent);
    card->setStyleSheet(QStringLiteral("#signatureBg { background: white; border-radius: 10px; }"));
    applyCardShadow(card);
}

void fadeSignatureControls(const QList<QWidget *> &controls, qreal opacity, int ms)
{
    // The requested ms goes through platform::Animation::duration; a result of zero or less sets
    // the opacity at once, with no animation.
    const int duration = platform::Animation::duration(ms);
    for (QWidget *widget : controls) {
        if (!widget)
            continue;
        // An effect already on the widget is reused, so repeated fades act on one opacity rather
        // than stacking effects. A new effect starts at 1.0, fully shown.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            effect->setOpacity(1.0);
            widget->setGraphicsEffect(effect);
        }
        if (duration <= 0) {
            effect->setOpacity(opacity);
            continue;
        }
        // No start value is set, so the animation runs from the effect's current opacity. For
        // example, a fade back in that begins at 0.4 during a fade out runs from 0.4 up. The
        // animation is parented to the effect and deleted when it stops.
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(duration);
        fade->setEndValue(opacity);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}
