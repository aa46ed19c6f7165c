#include "platform/ui/WrapLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace platform {

namespace {

// QTextLayout breaks lines only at a line separator, not at '\n'.
QString layoutText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

} // namespace

WrapLabel::WrapLabel(QWidget *parent)
    : WrapLabel(QString(), parent)
{ }

WrapLabel::WrapLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal WrapLabel::layOut(QTextLayout &layout, qreal lineWidth) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(lineWidth, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QSize WrapLabel::chrome() const
{
    const QRect text = textRect();
    return QSize(width() - text.width(), height() - text.height());
}

QRect WrapLabel::textRect() const
{
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The inset a label keeps from its frame (a style sheet's border or padding) when no indent is
    // set, so that the text stands where a plain label's would.
    int inset = indent();
    if (inset < 0 && frameWidth())
        inset = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (inset > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + inset);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - inset);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + inset);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - inset);
    }
    return area;
}

int WrapLabel::heightForWidth(int width) const
{
    QTextLayout layout(layoutText(text()));
    const qreal height = text().isEmpty() ? fontMetrics().height() : layOut(layout, width - chrome().width());
    return int(std::ceil(height)) + chrome().height();
}

QSize WrapLabel::sizeHint() const
{
    // The whole text on one line (each of its own lines, when it has several); the layout narrows it.
    QTextLayout layout(layoutText(text()));
    layOut(layout, QWIDGETSIZE_MAX);
    int natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        natural = std::max(natural, int(std::ceil(layout.lineAt(i).naturalTextWidth())));
    const int width = natural + chrome().width();
    return QSize(width, heightForWidth(width));
}

QSize WrapLabel::minimumSizeHint() const
{
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + chrome().width();
    const int width = std::min(sizeHint().width(), few);
    return QSize(width, fontMetrics().height() + chrome().height());
}

QStringList WrapLabel::shownLines() const
{
    const QString shown = layoutText(text());
    QTextLayout layout(shown);
    layOut(layout, textRect().width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines << shown.mid(line.textStart(), line.textLength());
    }
    return lines;
}

void WrapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textRect();
    QTextLayout layout(layoutText(text()));
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace platform
