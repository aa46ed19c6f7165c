#include "platform/ui/MorphingLabel.h"

#include "platform/app/Clock.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

namespace platform {
namespace {

QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (end > start)
            out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// Longest common subsequence of the two grapheme lists: the letters that stay and move.
QVector<int> commonLetters(const QStringList &a, const QStringList &b)
{
    const int n = int(a.size());
    const int m = int(b.size());
    QVector<QVector<int>> len(n + 1, QVector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            len[i][j] = a[i] == b[j] ? len[i + 1][j + 1] + 1 : qMax(len[i + 1][j], len[i][j + 1]);
    QVector<int> match(n, -1);
    int i = 0;
    int j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j] && a[i] != QLatin1String(" ")) {
            match[i] = j;
            ++i;
            ++j;
        } else if (len[i + 1][j] >= len[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

qreal clamp01(qreal v)
{
    return qBound<qreal>(0.0, v, 1.0);
}

} // namespace

MorphingLabel::MorphingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        progress_ = v.toReal();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        progress_ = 1.0;
        update();
        Q_EMIT morphingFinished();
    });
}

MorphingLabel::~MorphingLabel() = default;

bool MorphingLabel::isMorphing() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void MorphingLabel::setText(const QString &text)
{
    if (text == QLabel::text())
        return;
    // A new text during a morph starts from the text that was on its way in.
    const bool wasMorphing = isMorphing();
    animation_->stop();
    if (wasMorphing)
        Q_EMIT morphingFinished();
    from_ = QLabel::text();
    QLabel::setText(text);

    const int ms = Animation::duration(durationMs_);
    if (ms <= 0 || from_.isEmpty() || !isVisible()) {
        progress_ = 1.0;
        update();
        return;
    }
    const QStringList oldG = graphemes(from_);
    const QStringList newG = graphemes(text);
    matchOfOld_ = commonLetters(oldG, newG);
    newMatched_ = QVector<bool>(newG.size(), false);
    for (int j : std::as_const(matchOfOld_))
        if (j >= 0)
            newMatched_[j] = true;
    progress_ = 0.0;
    animation_->setDuration(ms);
    Q_EMIT morphingStarted();
    animation_->start();
}

QVector<MorphingLabel::Glyph> MorphingLabel::layoutGlyphs(const QString &text) const
{
    const QFontMetricsF fm(font());
    const QRectF area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const qreal total = fm.horizontalAdvance(text);
    qreal left = area.left();
    if (alignment() & Qt::AlignHCenter)
        left = area.left() + (area.width() - total) / 2.0;
    else if (alignment() & Qt::AlignRight)
        left = area.right() - total;

    QVector<Glyph> glyphs;
    QString prefix;
    for (const QString &g : graphemes(text)) {
        glyphs.append({ g, left + fm.horizontalAdvance(prefix) });
        prefix += g;
    }
    return glyphs;
}

void MorphingLabel::paintEvent(QPaintEvent *event)
{
    if (!isMorphing()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QFontMetricsF fm(font());
    const QRectF area = contentsRect();
    qreal baseline = area.top() + fm.ascent();
    if (alignment() & Qt::AlignVCenter)
        baseline = area.center().y() + (fm.ascent() - fm.descent()) / 2.0;
    else if (alignment() & Qt::AlignBottom)
        baseline = area.bottom() - fm.descent();
    paintMorph(painter, baseline);
}

void MorphingLabel::paintMorph(QPainter &painter, qreal baseline) const
{
    const QVector<Glyph> oldGlyphs = layoutGlyphs(from_);
    const QVector<Glyph> newGlyphs = layoutGlyphs(text());
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    const qreal p = progress_;
    const qreal move = ease.valueForProgress(p);
    const qreal out = ease.valueForProgress(clamp01(p / 0.6));
    const qreal in = ease.valueForProgress(clamp01((p - 0.4) / 0.6));
    const qreal drift = QFontMetricsF(font()).height() * 0.35;
    const QColor color
        = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    painter.setPen(color);

    for (int i = 0; i < oldGlyphs.size() && i < matchOfOld_.size(); ++i) {
        const int j = matchOfOld_[i];
        if (j >= 0 && j < newGlyphs.size()) {
            painter.setOpacity(1.0);
            const qreal x = oldGlyphs[i].x + (newGlyphs[j].x - oldGlyphs[i].x) * move;
            painter.drawText(QPointF(x, baseline), oldGlyphs[i].cluster);
        } else if (out < 1.0) {
            painter.setOpacity(1.0 - out);
            painter.drawText(QPointF(oldGlyphs[i].x, baseline - drift * out), oldGlyphs[i].cluster);
        }
    }
    for (int j = 0; j < newGlyphs.size() && j < newMatched_.size(); ++j) {
        if (newMatched_[j] || in <= 0.0)
            continue;
        painter.setOpacity(in);
        painter.drawText(QPointF(newGlyphs[j].x, baseline + drift * (1.0 - in)), newGlyphs[j].cluster);
    }
    painter.setOpacity(1.0);
}

} // namespace platform
