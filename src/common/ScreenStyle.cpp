#include "common/ScreenStyle.h"

#include "common/ApplyCardShadow.h"
#include "platform/ui/Theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using platform::Theme;

namespace screenstyle {

void stylePage(QWidget *page)
{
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
    auto *body = new QVBoxLayout;
    body->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    body->setSpacing(pageSpacing);
    return body;
}

QFrame *makeCard(QWidget *parent, const QString &objectName)
{
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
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
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace

QLabel *makeSectionTitle(const QString &text, QWidget *parent)
{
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

} // namespace screenstyle
