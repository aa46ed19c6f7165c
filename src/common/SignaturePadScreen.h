#pragma once

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace platform {
class SignaturePad;
class StyledButton;
} // namespace platform

// The landscape signature screen that the technician's pad and the client's pad share: a header
// with a back arrow and the title, the pad on a white card, an optional caption under the card,
// and a column with "Guardar" and "Borrar" beside it. The screen names the parts (tests and
// accessibility find them by those names) and connects them itself.
struct SignaturePadScreen
{
    struct Names
    {
        QString back {}; // the back arrow's object name
        QString pad {};
        QString padAccessible {};
        QString save {};
        QString erase {};
        QString caption {}; // the caption's object name; no caption when captionText is empty
        QString captionText {};
    };

    QToolButton *back = nullptr;
    QLabel *title = nullptr;
    QFrame *card = nullptr;
    platform::SignaturePad *pad = nullptr;
    QLabel *caption = nullptr;
    platform::StyledButton *save = nullptr;
    platform::StyledButton *erase = nullptr;

    // Lays the parts out on `screen` (which gets the page background and the layout).
    static SignaturePadScreen build(QWidget *screen, const QString &title, const Names &names);
};

// Once the screen has loaded: the pad draws over its card, white, rounded and shadowed.
void styleSignatureCard(QFrame *card, platform::SignaturePad *pad);

// Fades the controls out while a stroke is drawn and back in when it ends, over `ms` (nothing to
// wait for where animations are off). Widgets already gone are passed over.
void fadeSignatureControls(const QList<QWidget *> &controls, qreal opacity, int ms);
