#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QVariantAnimation;

namespace platform {

// A label that morphs from its old text to a new one: letters the two texts share slide to their
// new places while the others fade out and in. With animations switched off the new text shows at
// once. Plain text on one line, with an optional blurred shadow under the letters.
//
// The resting text (shadow included) is drawn once into an image and shown from it until something
// it depends on changes; a morph draws each letter and blurs its shadow once, and its frames only
// place those images over what lay behind the label when the morph began, so nothing behind it is
// painted again for every frame.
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
    struct Glyph
    {
        QString cluster;
        qreal x = 0;
        // The letter and its shadow (null without one), drawn once for the whole morph.
        QImage letter;
        QImage shadow;
    };
    // What the resting image was drawn from; a difference draws it again.
    struct StillKey
    {
        QString text;
        QSize size;
        qreal ratio = 1;
        int alignment = 0;
        QFont font;
        QRgb color = 0;
        QRgb shadow = 0;
        qreal blur = 0;
        bool operator==(const StillKey &) const = default;
    };
    StillKey stillKey() const;
    QVector<Glyph> layoutGlyphs(const QString &text) const;
    qreal baseline() const;
    void paintStill(QPainter &painter) const;
    void paintMorph(QPainter &painter, qreal baseline);
    // What lies behind the label, taken as a morph begins and painted under its frames.
    void captureBehind();
    void releaseBehind();
    // Lays out the two texts' letters and draws each one, and its shadow, once a morph.
    void prepareMorph();
    // The margin around a letter in its image, room for its shadow.
    int letterPad() const;
    // The letters `paint` draws, over their shadow, as an image of the label's size.
    template<typename Paint> QImage withShadow(Paint &&paint) const;

    QString from_;
    // For each grapheme of from_, the index of the grapheme of text() it becomes, or -1.
    QVector<int> matchOfOld_;
    QVector<bool> newMatched_;
    // The two texts' letters laid out, for the morph under way; empty until its first frame.
    QVector<Glyph> oldGlyphs_, newGlyphs_;
    QImage still_;
    QPixmap behind_;
    bool capturing_ = false;
    StillKey stillKey_;
    QColor shadowColor_ = Qt::transparent;
    qreal shadowBlur_ = 0;
    qreal progress_ = 1.0;
    int durationMs_ = 700;
    QVariantAnimation *animation_ = nullptr;
};

} // namespace platform
