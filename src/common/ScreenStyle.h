#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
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
// The note in place of an empty list or chart: grey, centred, over as many lines as it needs.
QLabel *makeEmptyNote(const QString &text, QWidget *parent);

// The header of a screen shown over another (no side menu): white like the screen header, the
// title centred, a close button "✕" (objectName closeName, accessible name "Cerrar") on the left
// and, when subtitle is given, a smaller line under the title.
struct ModalHeader
{
    QWidget *widget = nullptr;
    QPushButton *close = nullptr;
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
};
ModalHeader makeModalHeader(
    QWidget *parent, const QString &title, const QString &closeName, bool withSubtitle = false);

// A round "✕" close button that floats over a full-screen picture (a map, the camera): light over
// a map, dark and see-through over the camera.
QPushButton *makeFloatingCloseButton(QWidget *parent, const QString &objectName, bool overCamera);

inline constexpr int pageMargin = 20;
inline constexpr int pageSpacing = 18;
inline constexpr int cardPadding = 16;

} // namespace screenstyle
