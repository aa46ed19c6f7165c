#include "platform/ui/MorphingLabel.h"

#include "platform/app/Clock.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QtMath>

#include <cmath>
#include <cstring>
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

// Whether two pictures of what lay under a label are the same, pixel for pixel.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.size() != b.size() || a.format() != b.format() || a.devicePixelRatio() != b.devicePixelRatio())
        return false;
    const size_t line = (size_t(a.width()) * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), line) != 0)
            return false;
    }
    return true;
}

qreal clamp01(qreal v)
{
    return qBound<qreal>(0.0, v, 1.0);
}

// The smallest rectangle that holds every pixel of `image` that is not fully transparent.
QRect inkOf(const QImage &image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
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

    // Only around the letters: the rest of the image stays clear.
    QImage shadow(letters.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(letters.devicePixelRatio());
    shadow.fill(0);
    const QRect ink = inkOf(letters);
    if (ink.isNull())
        return shadow;
    const QRect area = ink.adjusted(-reach, -reach, reach, reach) & letters.rect();

    std::vector<float> alpha(size_t(w) * h), across(size_t(w) * h);
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(letters.constScanLine(y));
        for (int x = ink.left(); x <= ink.right(); ++x)
            alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const float *in = &alpha[size_t(y) * w];
        float *out = &across[size_t(y) * w];
        for (int x = area.left(); x <= area.right(); ++x) {
            float v = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int xx = x + k;
                if (xx >= 0 && xx < w)
                    v += in[xx] * kernel[k + reach];
            }
            out[x] = v;
        }
    }
    const float opacity = float(color.alphaF());
    const int red = color.red(), green = color.green(), blue = color.blue();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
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

// A morph of decorative text is drawn at this many frames a second, well below the 60 of Qt's
// animations: letters that fade and drift for most of a second still read as motion, and a phone's
// battery pays for every frame the home screen draws while it waits for a tap (each one wakes the
// application and repaints, and that waking and repainting, not the drawing of the letters, is
// most of what the home screen costs at rest).
constexpr int framesPerSecond = 20;
// Beyond these many kept texts or graphemes the label is not showing a few phrases again and
// again; what is kept starts over rather than grow.
constexpr int keptTexts = 8;
constexpr int keptLetters = 256;
// The composed frames of this many morphs are kept, the oldest making room for a new one.
constexpr int keptMorphs = 4;
// A morph of more frames than this (over two seconds at framesPerSecond) composes each frame for
// the paint at hand.
constexpr int keptFrames = 48;

} // namespace

MorphingLabel::MorphingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    frames_ = new QTimer(this);
    frames_->setTimerType(Qt::CoarseTimer);
    connect(frames_, &QTimer::timeout, this, &MorphingLabel::nextFrame);
}

MorphingLabel::~MorphingLabel() = default;

void MorphingLabel::setTextShadow(const QColor &color, qreal blurRadius)
{
    if (color == shadowColor_ && qFuzzyCompare(blurRadius + 1, shadowBlur_ + 1))
        return;
    shadowColor_ = color;
    shadowBlur_ = qMax<qreal>(0, blurRadius);
    dropKept();
    update();
}

void MorphingLabel::captureBehind()
{
    releaseBehind();
    behind_ = pictureUnder();
    if (!behind_.isNull())
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    // Without a picture of what lies under the label its frames are composed over nothing; so are a
    // framed label's, whose frame lies between that picture and the letters.
    keepFramesOver(frameWidth() > 0 ? QImage() : behind_.toImage());
}

QPixmap MorphingLabel::pictureUnder()
{
    QWidget *top = window();
    if (!top || !top->isVisible())
        return {};
    // Under a graphics effect (a screen fading in, say) the label is drawn through the effect's own
    // picture, which a picture of the window taken here would not match: the label then paints as
    // a plain one does, over the window's own repaint of what lies under it.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (w->graphicsEffect())
            return {};
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap behind(size() * ratio);
    behind.setDevicePixelRatio(ratio);
    // An opaque window leaves nothing see-through there: the image stays without an alpha channel
    // and each frame copies it rather than blending it.
    behind.fill(
        top->testAttribute(Qt::WA_TranslucentBackground) ? QColor(Qt::transparent) : QColor(Qt::black));
    // Only what lies under the label: from the window down, each widget that holds it draws itself,
    // then its children stacked below the one on the label's way. What is stacked above (a dimming
    // layer, a pop-over, an alert) the window paints over the label at each of its repaints; a
    // picture of it here would be painted under it a second time, and would stay when it goes.
    const QPoint labelInTop = mapTo(top, QPoint(0, 0));
    const auto draw = [&](QWidget *widget, QWidget::RenderFlags flags) {
        const QRect label(labelInTop - widget->mapTo(top, QPoint(0, 0)), size());
        const QRect area = label & widget->rect();
        if (!area.isEmpty())
            widget->render(&behind, area.topLeft() - label.topLeft(), QRegion(area), flags);
    };
    QList<QWidget *> way;
    for (QWidget *w = this; w != top; w = w->parentWidget())
        way.prepend(w);
    // Drawing starts at the window, or at the last widget on the way that covers the label and fills
    // the whole of itself as Qt counts it (it paints every pixel, or fills its background with an
    // opaque brush, and has no mask): nothing under that one shows there, and Qt does not paint it
    // there either.
    const auto fillsItself = [](const QWidget *w) {
        if (!w->mask().isEmpty())
            return false;
        if (w->testAttribute(Qt::WA_OpaquePaintEvent))
            return true;
        const QBrush &brush = w->palette().brush(w->backgroundRole());
        return w->autoFillBackground() && brush.style() != Qt::NoBrush && brush.isOpaque();
    };
    qsizetype start = -1;
    for (qsizetype i = 0; i + 1 < way.size(); ++i) {
        const QRect label(labelInTop - way[i]->mapTo(top, QPoint(0, 0)), size());
        if (fillsItself(way[i]) && way[i]->rect().contains(label))
            start = i;
    }
    QWidget *holder = start < 0 ? top : way[start];
    draw(holder, start < 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    for (qsizetype i = start + 1; i < way.size(); ++i) {
        QWidget *next = way[i];
        if (i > start + 1)
            draw(holder, {});
        for (QObject *child : holder->children()) {
            if (child == next)
                break;
            auto *below = qobject_cast<QWidget *>(child);
            if (below && !below->isWindow() && below->isVisible())
                draw(below, QWidget::DrawChildren);
        }
        holder = next;
    }
    return behind;
}

void MorphingLabel::keepFramesOver(const QImage &behind)
{
    // Kept frames are composed over what lay under the label: once that changes, they are drawn anew.
    if (samePixels(behind, framesOver_))
        return;
    morphs_.clear();
    looseFrame_ = -1;
    loose_ = {};
    framesOver_ = behind;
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
    dropKept();
}

void MorphingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::LayoutDirectionChange)
        dropKept();
}

bool MorphingLabel::isMorphing() const
{
    return frames_->isActive();
}

void MorphingLabel::setText(const QString &text)
{
    if (text == QLabel::text())
        return;
    // A new text during a morph starts from the text that was on its way in.
    const bool wasMorphing = isMorphing();
    frames_->stop();
    if (wasMorphing)
        Q_EMIT morphingFinished();
    from_ = QLabel::text();
    QLabel::setText(text);
    oldGlyphs_.clear();
    newGlyphs_.clear();
    frameOf_ = -1;
    looseFrame_ = -1;
    painted_.clear();
    paintedKnown_ = false;
    shown_ = rect();

    const int ms = Animation::duration(durationMs_);
    if (ms <= 0 || from_.isEmpty() || !isVisible()) {
        releaseBehind();
        progress_ = 1.0;
        update();
        return;
    }
    // The letters two texts share were matched when the label last morphed between them.
    if (const KeptMorph *kept = keptMorph(from_, text, ms)) {
        matchOfOld_ = kept->matchOfOld;
        newMatched_ = kept->newMatched;
    } else {
        const QStringList oldG = graphemes(from_);
        const QStringList newG = graphemes(text);
        matchOfOld_ = commonLetters(oldG, newG);
        newMatched_ = QVector<bool>(newG.size(), false);
        for (int j : std::as_const(matchOfOld_))
            if (j >= 0)
                newMatched_[j] = true;
    }
    progress_ = 0.0;
    frameNumber_ = 0;
    captureBehind();
    morphMs_ = ms;
    morphStart_ = Clock::msecsSinceEpoch();
    // Whole frames to the end, so that the last one lands on it rather than a frame later.
    const int frames = qMax(1, qRound(ms * framesPerSecond / 1000.0));
    beatMs_ = (ms + frames - 1) / frames;
    frames_->start(beatMs_);
    update();
    Q_EMIT morphingStarted();
}

void MorphingLabel::nextFrame()
{
    const qint64 now = Clock::msecsSinceEpoch();
    // A clock set back does not hold the morph up for that long.
    morphStart_ = qMin(morphStart_, now);
    // The frame due on the morph's beat, whether the timer ticked a little early or late: a morph
    // between the same two texts shows the same frames each time.
    frameNumber_ = int(qMin<qint64>(qRound64(qreal(now - morphStart_) / beatMs_), morphMs_ / beatMs_ + 1));
    progress_ = clamp01(qreal(frameNumber_) * beatMs_ / morphMs_);
    if (progress_ >= 1.0) {
        finishMorph();
        return;
    }
    // Only the letters that moved or faded since the screen last showed them, where they were and
    // where they go; a frame where none did paints nothing.
    const QVector<Slot> frame = currentFrame();
    QRect changed;
    if (paintedKnown_ && painted_.size() == frame.size()) {
        for (int i = 0; i < frame.size(); ++i)
            if (!(frame[i] == painted_[i]))
                changed |= slotRect(i, painted_[i]) | slotRect(i, frame[i]);
    } else {
        changed = shown_ | lettersRect(frame);
    }
    changed &= rect();
    if (changed.isEmpty())
        return;
    // Painted now rather than from a posted request, which would wake the event loop a second
    // time for every frame.
    framing_ = true;
    repaint(changed);
    framing_ = false;
}

void MorphingLabel::finishMorph()
{
    frames_->stop();
    progress_ = 1.0;
    // The resting text is painted over what lay behind the label one last time: the window would
    // otherwise paint everything behind the label again first.
    repaint();
    releaseBehind();
    Q_EMIT morphingFinished();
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
        glyphs.append({ g, left + fm.horizontalAdvance(prefix), {} });
        prefix += g;
    }
    return glyphs;
}

MorphingLabel::DrawnWith MorphingLabel::drawnWith() const
{
    return { size(), contentsRect().adjusted(margin(), margin(), -margin(), -margin()), devicePixelRatioF(),
        int(alignment()), layoutDirection(), font(),
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()).rgba(),
        shadowColor_.rgba(), shadowBlur_ };
}

void MorphingLabel::checkKept()
{
    const DrawnWith now = drawnWith();
    if (now == drawnWith_)
        return;
    dropKept();
    drawnWith_ = now;
}

void MorphingLabel::dropKept()
{
    oldGlyphs_.clear();
    newGlyphs_.clear();
    frameOf_ = -1;
    // Letters drawn from the dropped images may differ in size from the next ones.
    paintedKnown_ = false;
    shown_ = rect();
    glyphs_.clear();
    letters_.clear();
    stills_.clear();
    morphs_.clear();
    looseFrame_ = -1;
    loose_ = {};
}

const QImage &MorphingLabel::stillOf(const QString &text)
{
    auto kept = stills_.constFind(text);
    if (kept != stills_.constEnd())
        return *kept;
    if (stills_.size() >= keptTexts)
        stills_.clear();
    return *stills_.insert(text, withShadow([this](QPainter &p) { paintStill(p); }));
}

const QVector<MorphingLabel::Glyph> &MorphingLabel::glyphsOf(const QString &text)
{
    auto kept = glyphs_.constFind(text);
    if (kept != glyphs_.constEnd())
        return *kept;
    QVector<Glyph> glyphs = layoutGlyphs(text);
    for (Glyph &g : glyphs)
        g.images = letterOf(g.cluster);
    if (glyphs_.size() >= keptTexts)
        glyphs_.clear();
    return *glyphs_.insert(text, glyphs);
}

MorphingLabel::Letter MorphingLabel::letterOf(const QString &cluster)
{
    auto kept = letters_.constFind(cluster);
    if (kept != letters_.constEnd())
        return *kept;
    if (cluster.trimmed().isEmpty())
        return {}; // a blank draws nothing
    // Each letter is shaped and its shadow blurred here, once: a frame only places them.
    const QFontMetricsF fm(font());
    const qreal ratio = devicePixelRatioF();
    const int pad = letterPad();
    const QSize size(
        int(std::ceil(fm.horizontalAdvance(cluster))) + 2 * pad, int(std::ceil(fm.height())) + 2 * pad);
    Letter l;
    l.letter = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    l.letter.setDevicePixelRatio(ratio);
    l.letter.fill(Qt::transparent);
    QPainter p(&l.letter);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawText(QPointF(pad, pad + fm.ascent()), cluster);
    p.end();
    // Only what a letter and its shadow cover is drawn at each frame.
    if (shadowColor_.alpha() > 0 && shadowBlur_ > 0) {
        const QImage shadow = shadowOf(l.letter, shadowBlur_ * ratio, shadowColor_);
        const QRect spread = inkOf(shadow);
        l.shadowAt = spread.topLeft();
        l.shadow = spread.isNull() ? QImage() : shadow.copy(spread);
        l.bounds = spread;
    }
    const QRect ink = inkOf(l.letter);
    l.letterAt = ink.topLeft();
    l.letter = ink.isNull() ? QImage() : l.letter.copy(ink);
    l.bounds |= ink;
    if (letters_.size() >= keptLetters)
        letters_.clear();
    letters_.insert(cluster, l);
    return l;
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

void MorphingLabel::paintEvent(QPaintEvent *event)
{
    const bool morphing = isMorphing();
    // A morph's images are checked as it begins; the events that change them mid-morph drop them.
    if (!morphing || (oldGlyphs_.isEmpty() && newGlyphs_.isEmpty()))
        checkKept();
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (!behind_.isNull()) {
        // A frame composed over what lies under the label already shows it where its image goes.
        QRegion bare(exposed);
        if (morphing && !framesOver_.isNull())
            bare -= composedFrame().covers;
        const qreal ratio = behind_.devicePixelRatio();
        for (const QRect &r : bare)
            painter.drawPixmap(r, behind_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }
    // A frame of a morph mostly changes letters alone, inside the frame.
    if (!contentsRect().contains(exposed))
        drawFrame(&painter);
    if (!morphing) {
        painter.drawImage(0, 0, stillOf(text()));
        return;
    }
    paintMorph(painter, exposed);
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
    checkKept();
    oldGlyphs_ = glyphsOf(from_);
    newGlyphs_ = glyphsOf(text());
    const QFontMetricsF fm(font());
    baseline_ = baseline();
    drift_ = fm.height() * 0.35;
    ratio_ = devicePixelRatioF();
    corner_ = QPointF(letterPad(), letterPad() + fm.ascent());
    frameOf_ = -1;
}

const QVector<MorphingLabel::Slot> &MorphingLabel::currentFrame()
{
    if (oldGlyphs_.isEmpty() && newGlyphs_.isEmpty())
        prepareMorph();
    if (frameOf_ == progress_)
        return frame_;
    static const QEasingCurve ease(QEasingCurve::InOutCubic);
    const qreal move = ease.valueForProgress(progress_);
    const qreal out = ease.valueForProgress(clamp01(progress_ / 0.6));
    const qreal in = ease.valueForProgress(clamp01((progress_ - 0.4) / 0.6));
    const auto slot = [this](const Glyph &g, qreal x, qreal baseline, qreal opacity) {
        if (g.images.bounds.isNull())
            return Slot(); // a blank draws nothing wherever it goes
        const QPointF corner = (QPointF(x, baseline) - corner_) * ratio_;
        return Slot { QPoint(qRound(corner.x()), qRound(corner.y())), qRound(opacity * 256) };
    };

    const int olds = int(oldGlyphs_.size());
    frame_ = QVector<Slot>(olds + newGlyphs_.size());
    for (int i = 0; i < olds && i < matchOfOld_.size(); ++i) {
        const Glyph &g = oldGlyphs_[i];
        const int j = matchOfOld_[i];
        if (j >= 0 && j < newGlyphs_.size())
            frame_[i] = slot(g, g.x + (newGlyphs_[j].x - g.x) * move, baseline_, 1.0);
        else if (out < 1.0)
            frame_[i] = slot(g, g.x, baseline_ - drift_ * out, 1.0 - out);
    }
    for (int j = 0; j < newGlyphs_.size() && j < newMatched_.size(); ++j) {
        const Glyph &g = newGlyphs_[j];
        if (!newMatched_[j] && in > 0.0)
            frame_[olds + j] = slot(g, g.x, baseline_ + drift_ * (1.0 - in), in);
    }
    frameOf_ = progress_;
    return frame_;
}

const MorphingLabel::Glyph &MorphingLabel::glyphOfSlot(int slot) const
{
    return slot < oldGlyphs_.size() ? oldGlyphs_[slot] : newGlyphs_[slot - oldGlyphs_.size()];
}

QRect MorphingLabel::slotRect(int slot, const Slot &at) const
{
    if (at.alpha <= 0)
        return {};
    const QRect bounds = glyphOfSlot(slot).images.bounds.translated(at.at);
    if (ratio_ == 1.0)
        return bounds;
    return QRectF(QPointF(bounds.topLeft()) / ratio_, QSizeF(bounds.size()) / ratio_).toAlignedRect();
}

QRect MorphingLabel::lettersRect(const QVector<Slot> &frame) const
{
    QRect area;
    for (int i = 0; i < frame.size(); ++i)
        area |= slotRect(i, frame[i]);
    return area;
}

MorphingLabel::Composed MorphingLabel::compose(const QVector<Slot> &frame) const
{
    QRect area;
    for (int i = 0; i < frame.size(); ++i) {
        if (frame[i].alpha > 0)
            area |= glyphOfSlot(i).images.bounds.translated(frame[i].at);
    }
    // In device pixels, within the label.
    area &= QRect(QPoint(0, 0), size() * ratio_);
    Composed composed { true, {}, area.topLeft(), {}, {} };
    if (area.isEmpty())
        return composed;
    const QRectF points(QPointF(area.topLeft()) / ratio_, QSizeF(area.size()) / ratio_);
    composed.shows = points.toAlignedRect();
    composed.covers = QRect(QPoint(qCeil(points.left()), qCeil(points.top())),
        QPoint(qFloor(points.right()) - 1, qFloor(points.bottom()) - 1));
    // Over what lay under the label, when there is a picture of it: a frame then only copies its
    // image to the screen.
    if (!framesOver_.isNull()) {
        composed.image = framesOver_.copy(area);
    } else {
        composed.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        composed.image.fill(Qt::transparent);
    }
    composed.image.setDevicePixelRatio(ratio_);
    QPainter painter(&composed.image);
    // Every shadow first, then every letter over them, as the resting text is drawn.
    for (bool shadows : { true, false }) {
        for (int i = 0; i < frame.size(); ++i) {
            const Slot &at = frame[i];
            if (at.alpha <= 0)
                continue;
            const Letter &l = glyphOfSlot(i).images;
            const QImage &image = shadows ? l.shadow : l.letter;
            if (image.isNull())
                continue;
            painter.setOpacity(at.alpha / 256.0);
            painter.drawImage(
                QPointF(at.at - area.topLeft() + (shadows ? l.shadowAt : l.letterAt)) / ratio_, image);
        }
    }
    return composed;
}

MorphingLabel::KeptMorph *MorphingLabel::keptMorph(const QString &from, const QString &to, int ms)
{
    for (KeptMorph &morph : morphs_) {
        if (morph.ms == ms && morph.from == from && morph.to == to)
            return &morph;
    }
    return nullptr;
}

const MorphingLabel::Composed &MorphingLabel::composedFrame()
{
    const QVector<Slot> &frame = currentFrame();
    const int frames = morphMs_ / beatMs_ + 1;
    if (frames > keptFrames) {
        if (looseFrame_ != frameNumber_) {
            loose_ = compose(frame);
            looseFrame_ = frameNumber_;
        }
        return loose_;
    }
    KeptMorph *kept = keptMorph(from_, text(), morphMs_);
    if (!kept) {
        if (morphs_.size() >= keptMorphs)
            morphs_.removeFirst();
        morphs_.append({ from_, text(), morphMs_, matchOfOld_, newMatched_, QVector<Composed>(frames) });
        kept = &morphs_.last();
    }
    Composed &composed = kept->frames[qBound(0, frameNumber_, frames - 1)];
    if (!composed.made)
        composed = compose(frame);
    return composed;
}

void MorphingLabel::paintMorph(QPainter &painter, const QRect &exposed)
{
    const QVector<Slot> frame = currentFrame();
    const Composed &composed = composedFrame();
    if (!composed.image.isNull()) {
        // A frame composed over what lay under the label takes the place of what is there.
        if (!framesOver_.isNull())
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(composed.at) / ratio_, composed.image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // What the screen shows now: nextFrame repainted every letter that changed since painted_, and
    // any other paint that covered every letter on the screen leaves it as known.
    const QRect drawn = composed.shows;
    const QRect before = paintedKnown_ && painted_.size() == frame.size() ? paintedShows_ : shown_;
    const QRect onScreen = (before | drawn) & rect();
    if (framing_ || onScreen.isEmpty() || exposed.contains(onScreen)) {
        painted_ = frame;
        paintedShows_ = drawn;
        paintedKnown_ = true;
    } else {
        shown_ = before | drawn;
        paintedKnown_ = false;
    }
}

} // namespace platform
