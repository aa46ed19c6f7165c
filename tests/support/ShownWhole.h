#pragma once

// Whether a label shows all of its text, as a person reads it: every line inside its width, its
// height enough for all of them (a platform::WrapLabel), and the label inside the widget that holds
// it. An empty answer means the text is shown whole. And which part of a field's text a person reads.

#include "platform/ui/WrapLabel.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QRegularExpression>

namespace nuvtest {

// The smallest text, in pixels, a person reads at a glance on the phone.
constexpr int readablePixelSize = 13;

inline QString notShownWhole(QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    auto *wrapping = qobject_cast<platform::WrapLabel *>(label);
    if (!wrapping) {
        // A plain label breaks its lines between words at best: a word (or, unwrapped, a text)
        // wider than the label is cut at its edge.
        const QStringList pieces = label->wordWrap()
            ? label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
            : QStringList { label->text() };
        for (const QString &piece : pieces) {
            if (metrics.horizontalAdvance(piece) > label->contentsRect().width())
                return QStringLiteral("cut at the label's edge: ") + piece;
        }
        return {};
    }
    const QStringList lines = wrapping->shownLines();
    QString joined;
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line.trimmed()) > label->contentsRect().width())
            return QStringLiteral("a line wider than the label: ") + line;
        joined += line;
    }
    joined.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (joined.simplified() != label->text().simplified())
        return QStringLiteral("lines shown: ") + lines.join(QLatin1Char('|'));
    if (label->height() < wrapping->heightForWidth(label->width()))
        return QStringLiteral("the label is lower than its lines");
    if (label->parentWidget() && !label->parentWidget()->rect().contains(label->geometry()))
        return QStringLiteral("the label lies partly outside its parent");
    return {};
}

// The character of a text field drawn first at its left edge, as the field paints itself now: 0
// when it shows the start of its text.
inline int firstShownCharacter(QLineEdit *field)
{
    field->grab(); // the field scrolls its text as it paints
    const QRect text = field->contentsRect().marginsRemoved(field->textMargins());
    return field->cursorPositionAt(QPoint(text.left() + 3, text.center().y()));
}

} // namespace nuvtest
