#include "platform/ui/WrapLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace platform {

namespace {

// A break the layout may take that nothing in the text shows.
constexpr QChar breakHere(0x200B); // zero width space

// The text as the layout takes it at a line width. QTextLayout breaks lines only at a line
// separator, not at '\n'. An e-mail address whose name fits a line may break after its "@": the
// name then stays whole on one line and the domain starts the next. (A name too long for a line is
// broken anywhere, and a break kept after its "@" could leave the "@" alone on a line.)
QString layoutText(const QString &text, const QFont &font, qreal lineWidth)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetricsF metrics(font);
    for (qsizetype at = out.indexOf(QLatin1Char('@')); at >= 0; at = out.indexOf(QLatin1Char('@'), at + 1)) {
        qsizetype start = at;
        while (start > 0 && !out.at(start - 1).isSpace())
            --start;
        if (metrics.horizontalAdvance(out.mid(start, at + 1 - start)) <= lineWidth)
            out.insert(at + 1, breakHere);
    }
    return out;
}

// A line of the layout as the label's own text.
QString lineText(const QString &laidOut, const QTextLine &line)
{
    QString text = laidOut.mid(line.textStart(), line.textLength());
    text.remove(breakHere);
    return text;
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

void WrapLabel::setMaximumLineCount(int count)
{
    maximumLineCount_ = std::max(count, 0);
    updateGeometry();
    update();
}

QString WrapLabel::fittedText(qreal lineWidth) const
{
    const QString whole = layoutText(text(), font(), lineWidth);
    if (maximumLineCount_ <= 0 || whole.isEmpty())
        return whole;
    QTextLayout layout(whole);
    layOut(layout, lineWidth);
    if (layout.lineCount() <= maximumLineCount_)
        return whole;
    QString fitted;
    for (int i = 0; i < maximumLineCount_ - 1; ++i) {
        const QTextLine line = layout.lineAt(i);
        fitted += whole.mid(line.textStart(), line.textLength());
        if (!fitted.endsWith(QChar::LineSeparator))
            fitted += QChar::LineSeparator;
    }
    // The rest on one line, cut where it reaches the edge between two letters.
    QString rest = whole.mid(layout.lineAt(maximumLineCount_ - 1).textStart());
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    return fitted + QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, std::max<qreal>(lineWidth, 1));
}

int WrapLabel::heightForWidth(int width) const
{
    const qreal lineWidth = width - chrome().width();
    QTextLayout layout(fittedText(lineWidth));
    const qreal height = text().isEmpty() ? fontMetrics().height() : layOut(layout, lineWidth);
    return int(std::ceil(height)) + chrome().height();
}

QSize WrapLabel::sizeHint() const
{
    // The whole text on one line (each of its own lines, when it has several); the layout narrows it.
    QTextLayout layout(layoutText(text(), font(), QWIDGETSIZE_MAX));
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
    const qreal lineWidth = textRect().width();
    const QString shown = fittedText(lineWidth);
    QTextLayout layout(shown);
    layOut(layout, lineWidth);
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << lineText(shown, layout.lineAt(i));
    return lines;
}

void WrapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textRect();
    QTextLayout layout(fittedText(area.width()));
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
