/*
 * Builds the shared page, card, text and header widgets from the theme's colours, fonts and sizes.
 * Each maker creates the widget under the given parent, sets its look through a style sheet or
 * palette, and returns it for the screen to place and connect. The four text makers share one
 * helper that sets the font, wraps words and puts the colour in the palette.
 */
#include "common/ScreenStyle.h"

#include "common/ApplyCardShadow.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WrapLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::Theme;

namespace screenstyle {

void stylePage(QWidget *page)
{
    // Without this attribute, a plain QWidget subclass paints no style-sheet background. The
    // selector is the class name after its last "::", so a class ns::ServicePage gives
    // "ServicePage { background: … }".
    page->setAttribute(Qt::WA_StyledBackground);
    // By class name so that the background stays on the page and is not inherited by children.
    page->setStyleSheet(
        QStringLiteral("%1 { background: %2; }")
            .arg(QString::fromLatin1(page->metaObject()->className()).section(QLatin1String("::"), -1),
                Theme::background().name()));
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Created without a parent, so it takes effect only once added to a layout; its margins of 20
    // and spacing of 18 come from pageMargin and pageSpacing.
    auto *body = new QVBoxLayout;
    body->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    body->setSpacing(pageSpacing);
    return body;
}

QFrame *makeCard(QWidget *parent, const QString &objectName)
{
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    // The #name selector keeps the rounded surface on the card alone, and labels are made
    // transparent so the card shows behind their text. The first arg fills %1 and %2 and the
    // second fills %3, so a cardRadius of 12 would give "border-radius: 12px".
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: %3px; } QLabel { background: transparent; }")
            .arg(objectName, Theme::surface().name())
            .arg(int(Theme::cardRadius)));
    applyCardShadow(card);
    return card;
}

namespace {

QLabel *makeLabel(const QString &text, QWidget *parent, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    // WindowText is the role a QLabel draws its text with, so the colour takes effect without a
    // style sheet.
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace

QLabel *makeSectionTitle(const QString &text, QWidget *parent)
{
    // One pixel above the caption size and bold, in the caption grey, so section titles differ
    // from captions by size and weight only.
    return makeLabel(text, parent, Theme::font(Theme::captionSize + 1, QFont::Bold), Theme::secondaryText());
}

QLabel *makeBody(const QString &text, QWidget *parent)
{
    return makeLabel(text, parent, Theme::font(14), Theme::text());
}

QLabel *makeCaption(const QString &text, QWidget *parent)
{
    return makeLabel(text, parent, Theme::font(Theme::captionSize), Theme::secondaryText());
}

QLabel *makeEmptyNote(const QString &text, QWidget *parent)
{
    QLabel *label = makeLabel(text, parent, Theme::font(15), Theme::secondaryText());
    label->setAlignment(Qt::AlignCenter);
    // It lies on a list's or chart's viewport, whose role is the text base: left to itself the
    // label would take the list's text colour, black, instead of its own.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

ModalHeader makeModalHeader(
    QWidget *parent, const QString &title, const QString &closeName, bool withSubtitle)
{
    // subtitle stays null unless withSubtitle is set, so callers that pass false must not use it.
    ModalHeader h;
    h.widget = new QWidget(parent);
    h.widget->setObjectName(QStringLiteral("modalHeader"));
    h.widget->setAttribute(Qt::WA_StyledBackground);
    h.widget->setStyleSheet(
        QStringLiteral("#modalHeader { background: white; border-bottom: 1px solid rgba(0,0,0,0.11); }"
                       "#modalHeader QLabel { background: transparent; }"));
    h.close = new QPushButton(QStringLiteral("✕"), h.widget);
    h.close->setObjectName(closeName);
    h.close->setAccessibleName(QStringLiteral("Cerrar"));
    h.close->setToolTip(QStringLiteral("Cerrar"));
    h.close->setFixedSize(40, 40);
    h.close->setCursor(Qt::PointingHandCursor);
    h.close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 20px; background: transparent;"
                       " color: #1F3A5F; font-size: 19px; }"
                       "QPushButton:pressed { background: rgba(0,0,0,0.08); }"));
    // The title and optional subtitle stack in their own column, 1 pixel apart, so the subtitle
    // stays centred under the title.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    h.title = new QLabel(title, h.widget);
    h.title->setObjectName(QStringLiteral("screenTitle"));
    h.title->setAlignment(Qt::AlignCenter);
    h.title->setFont(Theme::font(18, QFont::Bold));
    h.title->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    titles->addWidget(h.title);
    if (withSubtitle) {
        // What it names (a company, a serial number) may be long: it wraps rather than being cut.
        h.subtitle = new platform::WrapLabel(h.widget);
        h.subtitle->setObjectName(QStringLiteral("screenSubtitle"));
        h.subtitle->setAlignment(Qt::AlignCenter);
        h.subtitle->setFont(Theme::font(Theme::captionSize + 1));
        h.subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::secondaryText().name()));
        titles->addWidget(h.subtitle);
    }
    auto *row = new QHBoxLayout(h.widget);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(h.close);
    row->addLayout(titles, 1);
    // Equal to the close button's 40-pixel width, so the centred titles sit in the middle of the
    // whole header.
    row->addSpacing(40);
    // The 40-pixel button plus the 8-pixel top and bottom margins gives 56, so a header without a
    // subtitle still fits its button.
    h.widget->setMinimumHeight(56);
    return h;
}

QPushButton *makeFloatingCloseButton(QWidget *parent, const QString &objectName, bool overCamera)
{
    auto *button = new QPushButton(QStringLiteral("✕"), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(QStringLiteral("Cerrar"));
    button->setToolTip(QStringLiteral("Cerrar"));
    // The border radius of 22 is half the 44-pixel side, which makes the button a circle in both
    // styles.
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(overCamera
            ? QStringLiteral("QPushButton { background: rgba(0,0,0,0.55); color: white; border-radius: 22px; "
                             "font-size: 18px; }"
                             "QPushButton:pressed { background: rgba(0,0,0,0.75); }")
            : QStringLiteral("QPushButton { background: white; color: #1F3A5F; border-radius: 22px;"
                             " border: 1px solid #C9D0D8; font-size: 18px; }"
                             "QPushButton:pressed { background: #E6F0FC; }"));
    return button;
}

} // namespace screenstyle
