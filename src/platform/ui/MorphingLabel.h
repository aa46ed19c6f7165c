#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QTimer;

namespace platform {

// A label that morphs from its old text to a new one: letters the two texts share slide to their
// new places while the others fade out and in. With animations switched off the new text shows at
// once. Plain text on one line, with an optional blurred shadow under the letters.
//
// The resting text (shadow included) is drawn once into an image per text, and each letter with its
// blurred shadow once per grapheme; both are kept until something they depend on changes, so the
// phrases a label keeps coming back to are never drawn or blurred again. Frames fall on a fixed
// beat of the morph's time, and each frame's letters and shadows are laid together once into one
// image, kept with the morph: a label that goes back and forth between a few texts shows the
// frames it composed the first time. A frame lays its image over what lay under the label when the
// morph began, and repaints no more than the area the letters leave and enter; what is stacked
// over the label, such as an overlay, the window paints over each frame itself.
class MorphingLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int morphDuration READ morphDuration WRITE setMorphDuration)

public:
    explicit MorphingLabel(QWidget *parent = nullptr);
    ~MorphingLabel() override;

    // Hides QLabel::setText on purpose: it starts the morph. text() is the new text at once.
    void setText(const QString &text);

    int morphDuration() const { return durationMs_; }
    void setMorphDuration(int ms) { durationMs_ = qMax(0, ms); }
    bool isMorphing() const;
    // A shadow of the letters in `color`, blurred over blurRadius points (no offset); a
    // transparent colour draws none.
    void setTextShadow(const QColor &color, qreal blurRadius);
    QColor textShadowColor() const { return shadowColor_; }
    qreal textShadowBlurRadius() const { return shadowBlur_; }
    // 0 at the old text, 1 at the new; 1 when idle.
    qreal progress() const { return progress_; }

Q_SIGNALS:
    void morphingStarted();
    void morphingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A letter and its shadow (null without one), each cut to the pixels it covers, with their
    // places and the area of both in device pixels from the corner of the letter's cell.
    struct Letter
    {
        QImage letter;
        QImage shadow;
        QPoint letterAt, shadowAt;
        QRect bounds;
    };
    struct Glyph
    {
        QString cluster;
        qreal x = 0;
        Letter images;
    };
    // Everything the kept images and layouts are drawn from; any difference drops them all.
    struct DrawnWith
    {
        QSize size;
        QRect area;
        qreal ratio = 1;
        int alignment = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QFont font;
        QRgb color = 0;
        QRgb shadow = 0;
        qreal blur = 0;
        bool operator==(const DrawnWith &) const = default;
    };
    // One letter of a frame, as the raster engine draws it: its image's corner in device pixels
    // and its opacity in 256ths (0: not drawn). Two frames that agree on every letter look the same.
    struct Slot
    {
        QPoint at;
        int alpha = 0;
        bool operator==(const Slot &) const = default;
    };
    // A frame's letters over their shadows in one image, over what lay under the label when there
    // is a picture of it, with its corner in device pixels of the label; the area it reaches and
    // the one it fills whole, in the label's points. A null image for a frame with no letter to draw.
    struct Composed
    {
        bool made = false;
        QImage image;
        QPoint at;
        QRect shows, covers;
    };
    // A morph from one text to another at one length: the letters the texts share (as matchOfOld_
    // and newMatched_) and its frames by their number on its beat.
    struct KeptMorph
    {
        QString from, to;
        int ms = 0;
        QVector<int> matchOfOld;
        QVector<bool> newMatched;
        QVector<Composed> frames;
    };
    DrawnWith drawnWith() const;
    // Drops the kept images when what they were drawn with has changed since.
    void checkKept();
    void dropKept();
    QVector<Glyph> layoutGlyphs(const QString &text) const;
    const QVector<Glyph> &glyphsOf(const QString &text);
    Letter letterOf(const QString &cluster);
    const QImage &stillOf(const QString &text);
    qreal baseline() const;
    void paintStill(QPainter &painter) const;
    // Fetches the two texts' letters and what every frame of the morph shares.
    void prepareMorph();
    // Every letter of both texts (the old text's first) at progress().
    const QVector<Slot> &currentFrame();
    const Glyph &glyphOfSlot(int slot) const;
    QRect slotRect(int slot, const Slot &at) const;
    QRect lettersRect(const QVector<Slot> &frame) const;
    // The morph from `from` to `to` in `ms` among the kept ones, or null.
    KeptMorph *keptMorph(const QString &from, const QString &to, int ms);
    // The current frame composed, kept with its morph when the morph is short enough to keep.
    const Composed &composedFrame();
    Composed compose(const QVector<Slot> &frame) const;
    // Drops the kept frames unless they were composed over `behind` (null: over nothing).
    void keepFramesOver(const QImage &behind);
    void paintMorph(QPainter &painter, const QRect &exposed);
    void nextFrame();
    void finishMorph();
    // What lies under the label (not what is stacked over it), taken as a morph begins and painted
    // under its frames.
    void captureBehind();
    // A picture of what lies under the label; null when none can be taken.
    QPixmap pictureUnder();
    void releaseBehind();
    // The margin around a letter in its image, room for its shadow.
    int letterPad() const;
    // The letters `paint` draws, over their shadow, as an image of the label's size.
    template<typename Paint> QImage withShadow(Paint &&paint) const;

    QString from_;
    // For each grapheme of from_, the index of the grapheme of text() it becomes, or -1.
    QVector<int> matchOfOld_;
    QVector<bool> newMatched_;
    // Kept across morphs while drawnWith_ holds: each text's letters laid out, each grapheme's
    // images and each text at rest. A label shows a few texts again and again; a larger set only
    // starts these over.
    DrawnWith drawnWith_;
    QHash<QString, QVector<Glyph>> glyphs_;
    QHash<QString, Letter> letters_;
    QHash<QString, QImage> stills_;
    // The two texts' letters for the morph under way, empty until its first frame, and the
    // baseline, drift of the letters that fade and corner of a letter's image from its origin.
    QVector<Glyph> oldGlyphs_, newGlyphs_;
    qreal baseline_ = 0, drift_ = 0, ratio_ = 1;
    QPointF corner_;
    // The frame last worked out, at progress frameOf_ (negative: none).
    QVector<Slot> frame_;
    qreal frameOf_ = -1;
    // The last few morphs with their composed frames, the picture of what lay under the label that
    // they were composed over (null: nothing), and the current frame composed outside them (for a
    // morph too long to keep) with its number on the beat (negative: none).
    QVector<KeptMorph> morphs_;
    QImage framesOver_;
    Composed loose_;
    int looseFrame_ = -1;
    QPixmap behind_;
    // What the screen shows of the morph: each letter as last painted, and the area of that frame,
    // while paintedKnown_; otherwise only an area that holds every letter painted since the label
    // was last painted whole.
    QVector<Slot> painted_;
    QRect paintedShows_;
    bool paintedKnown_ = false;
    QRect shown_;
    // Set while nextFrame repaints what changed since painted_.
    bool framing_ = false;
    QColor shadowColor_ = Qt::transparent;
    qreal shadowBlur_ = 0;
    qreal progress_ = 1.0;
    // Some twelve frames at framesPerSecond: each one is a wake-up of a screen that is otherwise at rest.
    int durationMs_ = 600;
    QTimer *frames_ = nullptr;
    // When the morph under way began, in Clock time, how long it lasts, the time between two of its
    // frames and the number of the frame at progress_ (frame n shows the morph n beats in).
    qint64 morphStart_ = 0;
    int morphMs_ = 0;
    int beatMs_ = 1;
    int frameNumber_ = 0;
};

} // namespace platform
