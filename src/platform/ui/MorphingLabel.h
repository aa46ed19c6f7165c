#pragma once

#include <QLabel>
#include <QStringList>
#include <QVector>

class QVariantAnimation;

namespace platform {

// A label that morphs from its old text to a new one: letters the two texts share slide to their
// new places while the others fade out and in. With animations switched off the new text shows at
// once. Plain text on one line.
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
    // 0 at the old text, 1 at the new; 1 when idle.
    qreal progress() const { return progress_; }

Q_SIGNALS:
    void morphingStarted();
    void morphingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Glyph
    {
        QString cluster;
        qreal x = 0;
    };
    QVector<Glyph> layoutGlyphs(const QString &text) const;
    void paintMorph(QPainter &painter, qreal baseline) const;

    QString from_;
    // For each grapheme of from_, the index of the grapheme of text() it becomes, or -1.
    QVector<int> matchOfOld_;
    QVector<bool> newMatched_;
    qreal progress_ = 1.0;
    int durationMs_ = 700;
    QVariantAnimation *animation_ = nullptr;
};

} // namespace platform
