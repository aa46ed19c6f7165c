#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// The look every screen shares, over the theme: the page's background, white cards with the card
// shadow, section titles, body and caption text. Screens take these instead of writing their own
// style sheets, so the application reads as one piece and a change of look is one edit.
namespace screenstyle {

// The grey page behind a screen's cards.
void stylePage(QWidget *page);
// A page laid out as header over body: a vertical layout with no margins for the header, and the
// returned body layout with the page margins and spacing.
QVBoxLayout *pageLayout(QWidget *page);

// A white rounded card with the card shadow. Its labels draw on transparent.
QFrame *makeCard(QWidget *parent, const QString &objectName);

// Texts in the card and page styles.
QLabel *makeSectionTitle(const QString &text, QWidget *parent);
QLabel *makeBody(const QString &text, QWidget *parent);
QLabel *makeCaption(const QString &text, QWidget *parent);

inline constexpr int pageMargin = 20;
inline constexpr int pageSpacing = 18;
inline constexpr int cardPadding = 16;

} // namespace screenstyle
