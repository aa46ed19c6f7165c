#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPalette>

namespace platform {

// The application's look in one place: colours, corner radii, sizes and fonts. Widgets and screens
// take their values from here so that a change of accent colour is one edit.
class Theme
{
public:
    // Colours
    static QColor accent() { return QColor(0x1E, 0x6F, 0xD9); }
    static QColor accentPressed() { return QColor(0x17, 0x57, 0xAD); }
    static QColor accentTint() { return QColor(0xE6, 0xF0, 0xFC); }
    static QColor text() { return QColor(0x1C, 0x25, 0x33); }
    static QColor secondaryText() { return QColor(0x5F, 0x6B, 0x7A); }
    static QColor placeholder() { return QColor(0x98, 0xA2, 0xAE); }
    static QColor line() { return QColor(0xC9, 0xD0, 0xD8); }
    static QColor error() { return QColor(0xD6, 0x3B, 0x3B); }
    static QColor success() { return QColor(0x2E, 0x9E, 0x5B); }
    static QColor surface() { return QColor(Qt::white); }
    static QColor background() { return QColor(0xF2, 0xF4, 0xF7); }
    static QColor disabledFill() { return QColor(0xD5, 0xDA, 0xE0); }
    static QColor disabledText() { return QColor(0x9A, 0xA3, 0xAD); }
    static QColor onAccent() { return QColor(Qt::white); }
    static QColor signatureInk() { return QColor(0x10, 0x1A, 0x2B); }

    // Corner radii (pixels)
    static constexpr qreal cardRadius = 10.0;
    static constexpr qreal buttonRadius = 10.0;
    static constexpr qreal checkBoxRadius = 5.0;

    // Sizes (pixels)
    static constexpr int controlHeight = 46;
    static constexpr int fieldHeight = 58;
    static constexpr int iconSize = 22;
    static constexpr int spacing = 8;

    // Font sizes (pixels)
    static constexpr int captionSize = 12;
    static constexpr int bodySize = 16;
    static constexpr int buttonSize = 16;
    static constexpr int titleSize = 22;

    // The borderless text field of forms: body font, transparent base, themed text, placeholder
    // and selection colours (the floating-label field and the drop-down field share it).
    static void styleBorderlessField(QLineEdit *field)
    {
        field->setFrame(false);
        field->setFont(font(bodySize));
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, text());
        pal.setColor(QPalette::PlaceholderText, placeholder());
        pal.setColor(QPalette::Highlight, accent());
        pal.setColor(QPalette::HighlightedText, onAccent());
        field->setPalette(pal);
    }

    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal)
    {
        QFont f;
        f.setPixelSize(pixelSize);
        f.setWeight(weight);
        return f;
    }
};

} // namespace platform
