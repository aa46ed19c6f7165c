#pragma once

// Whether a label shows all of its text, as a person reads it: a label that wraps where it must
// (platform::WrapLabel), every line inside its width, its height enough for all of them, and the
// label inside the widget that holds it. An empty answer means the text is shown whole.

#include "platform/ui/WrapLabel.h"

#include <QFontMetricsF>

namespace nuvtest {

inline QString notShownWhole(QLabel *label)
{
    auto *wrapping = qobject_cast<platform::WrapLabel *>(label);
    if (!wrapping)
        return QStringLiteral("the label does not wrap: a text wider than it is cut at its edge");
    const QStringList lines = wrapping->shownLines();
    const QFontMetricsF metrics(label->font());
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

} // namespace nuvtest
