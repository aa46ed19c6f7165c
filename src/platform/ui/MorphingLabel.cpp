#include "platform/ui/MorphingLabel.h"

#include "platform/app/Clock.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

#include <cmath>
#include <vector>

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

// The alpha of `letters` blurred with a Gaussian of about `radius` device pixels, in `color`.
QImage shadowOf(const QImage &letters, qreal radius, const QColor &color)
{
    const int w = letters.width();
    const int h = letters.height();
    const qreal sigma = qMax<qreal>(0.5, radius / 2.0);
    const int reach = qMax(1, int(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * reach + 1);
    float sum = 0;
    for (int k = -reach; k <= reach; ++k)
        sum += kernel[k + reach] = std::exp(-(k * k) / float(2 * sigma * sigma));
    for (float &k : kernel)
        k /= sum;

    std::vector<float> alpha(size_t(w) * h), across(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(letters.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    for (int y = 0; y < h; ++y) {
        const float *in = &alpha[size_t(y) * w];
        float *out = &across[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            float v = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int xx = x + k;
                if (xx >= 0 && xx < w)
                    v += in[xx] * kernel[k + reach];
            }
            out[x] = v;
        }
    }
    QImage shadow(letters.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(letters.devicePixelRatio());
    const float opacity = float(color.alphaF());
    const int red = color.red(), green = color.green(), blue = color.blue();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float v = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int yy = y + k;
                if (yy >= 0 && yy < h)
                    v += across[size_t(yy) * w + x] * kernel[k + reach];
            }
            const int a = qBound(0, int(v * opacity + 0.5f), 255);
            line[x] = qPremultiply(qRgba(red, green, blue, a));
        }
    }
    return shadow;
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
        releaseBehind();
        progress_ = 1.0;
        update();
        Q_EMIT morphingFinished();
    });
}

MorphingLabel::~MorphingLabel() = default;

void MorphingLabel::setTextShadow(const QColor &color, qreal blurRadius)
{
    if (color == shadowColor_ && qFuzzyCompare(blurRadius + 1, shadowBlur_ + 1))
        return;
    shadowColor_ = color;
    shadowBlur_ = qMax<qreal>(0, blurRadius);
    oldGlyphs_.clear();
    newGlyphs_.clear();
    update();
}

void MorphingLabel::captureBehind()
{
    releaseBehind();
    QWidget *top = window();
    if (!top || !top->isVisible())
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap behind(size() * ratio);
    behind.setDevicePixelRatio(ratio);
    behind.fill(Qt::transparent);
    // The window drawn there with this label left out (it paints nothing while capturing).
    capturing_ = true;
    top->render(&behind, QPoint(), QRegion(QRect(mapTo(top, QPoint(0, 0)), size())),
        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    capturing_ = false;
    behind_ = behind;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void MorphingLabel::releaseBehind()
{
    if (behind_.isNull())
        return;
    behind_ = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void MorphingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // What lay behind the old size does not fill the new one.
    if (isMorphing())
        captureBehind();
    oldGlyphs_.clear();
    newGlyphs_.clear();
}

void MorphingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        oldGlyphs_.clear();
        newGlyphs_.clear();
    }
}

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
    oldGlyphs_.clear();
    newGlyphs_.clear();

    const int ms = Animation::duration(durationMs_);
    if (ms <= 0 || from_.isEmpty() || !isVisible()) {
        releaseBehind();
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
    captureBehind();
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
        glyphs.append({ g, left + fm.horizontalAdvance(prefix), QImage(), QImage() });
        prefix += g;
    }
    return glyphs;
}

MorphingLabel::StillKey MorphingLabel::stillKey() const
{
    return { text(), size(), devicePixelRatioF(), int(alignment()), font(),
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()).rgba(),
        shadowColor_.rgba(), shadowBlur_ };
}

template<typename Paint> QImage MorphingLabel::withShadow(Paint &&paint) const
{
    const qreal ratio = devicePixelRatioF();
    QImage letters(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    letters.setDevicePixelRatio(ratio);
    letters.fill(Qt::transparent);
    {
        QPainter p(&letters);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        paint(p);
    }
    if (shadowColor_.alpha() == 0 || shadowBlur_ <= 0)
        return letters;
    QImage layered = shadowOf(letters, shadowBlur_ * ratio, shadowColor_);
    QPainter p(&layered);
    p.drawImage(0, 0, letters);
    return layered;
}

void MorphingLabel::paintEvent(QPaintEvent *)
{
    if (capturing_)
        return;
    QPainter painter(this);
    if (isMorphing() && !behind_.isNull())
        painter.drawPixmap(0, 0, behind_);
    drawFrame(&painter);
    if (!isMorphing()) {
        const StillKey key = stillKey();
        if (still_.isNull() || !(key == stillKey_)) {
            still_ = withShadow([this](QPainter &p) { paintStill(p); });
            stillKey_ = key;
        }
        painter.drawImage(0, 0, still_);
        return;
    }
    paintMorph(painter, baseline());
}

qreal MorphingLabel::baseline() const
{
    const QFontMetricsF fm(font());
    const QRectF area = contentsRect();
    if (alignment() & Qt::AlignVCenter)
        return area.center().y() + (fm.ascent() - fm.descent()) / 2.0;
    if (alignment() & Qt::AlignBottom)
        return area.bottom() - fm.descent();
    return area.top() + fm.ascent();
}

void MorphingLabel::paintStill(QPainter &painter) const
{
    if (text().isEmpty())
        return;
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
        isEnabled(), text(), foregroundRole());
}

int MorphingLabel::letterPad() const
{
    return int(std::ceil(shadowBlur_ * 1.5)) + 1;
}

void MorphingLabel::prepareMorph()
{
    oldGlyphs_ = layoutGlyphs(from_);
    newGlyphs_ = layoutGlyphs(text());
    // Each letter is shaped and its shadow blurred here, once: a frame only places them.
    const QFontMetricsF fm(font());
    const qreal ratio = devicePixelRatioF();
    const int pad = letterPad();
    const bool shadowed = shadowColor_.alpha() > 0 && shadowBlur_ > 0;
    const QColor color
        = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    for (QVector<Glyph> *glyphs : { &oldGlyphs_, &newGlyphs_ }) {
        for (Glyph &g : *glyphs) {
            const QSize size(int(std::ceil(fm.horizontalAdvance(g.cluster))) + 2 * pad,
                int(std::ceil(fm.height())) + 2 * pad);
            g.letter = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
            g.letter.setDevicePixelRatio(ratio);
            g.letter.fill(Qt::transparent);
            QPainter p(&g.letter);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font());
            p.setPen(color);
            p.drawText(QPointF(pad, pad + fm.ascent()), g.cluster);
            p.end();
            if (shadowed)
                g.shadow = shadowOf(g.letter, shadowBlur_ * ratio, shadowColor_);
        }
    }
}

void MorphingLabel::paintMorph(QPainter &painter, qreal baseline)
{
    if (oldGlyphs_.isEmpty() && newGlyphs_.isEmpty())
        prepareMorph();
    const QVector<Glyph> &oldGlyphs = oldGlyphs_;
    const QVector<Glyph> &newGlyphs = newGlyphs_;
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    const qreal p = progress_;
    const qreal move = ease.valueForProgress(p);
    const qreal out = ease.valueForProgress(clamp01(p / 0.6));
    const qreal in = ease.valueForProgress(clamp01((p - 0.4) / 0.6));
    const QFontMetricsF fm(font());
    const qreal drift = fm.height() * 0.35;

    // Where each letter of the frame stands and how opaque it is.
    struct Placed
    {
        const Glyph *glyph;
        QPointF at;
        qreal opacity;
    };
    QVector<Placed> placed;
    for (int i = 0; i < oldGlyphs.size() && i < matchOfOld_.size(); ++i) {
        const int j = matchOfOld_[i];
        if (j >= 0 && j < newGlyphs.size()) {
            const qreal x = oldGlyphs[i].x + (newGlyphs[j].x - oldGlyphs[i].x) * move;
            placed.append({ &oldGlyphs[i], QPointF(x, baseline), 1.0 });
        } else if (out < 1.0) {
            placed.append({ &oldGlyphs[i], QPointF(oldGlyphs[i].x, baseline - drift * out), 1.0 - out });
        }
    }
    for (int j = 0; j < newGlyphs.size() && j < newMatched_.size(); ++j) {
        if (!newMatched_[j] && in > 0.0)
            placed.append({ &newGlyphs[j], QPointF(newGlyphs[j].x, baseline + drift * (1.0 - in)), in });
    }

    // Every shadow first, then every letter over them, as the resting text is drawn.
    const QPointF corner(letterPad(), letterPad() + fm.ascent());
    for (const Placed &l : std::as_const(placed)) {
        if (l.glyph->shadow.isNull())
            continue;
        painter.setOpacity(l.opacity);
        painter.drawImage(l.at - corner, l.glyph->shadow);
    }
    for (const Placed &l : std::as_const(placed)) {
        painter.setOpacity(l.opacity);
        painter.drawImage(l.at - corner, l.glyph->letter);
    }
    painter.setOpacity(1.0);
}

} // namespace platform
