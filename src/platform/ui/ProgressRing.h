#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace platform {

// A ring that fills clockwise from the top as a value goes from 0 to 1, with the percentage in its
// centre when asked. The disc inside the ring is filled with its own ground, so the figure reads the
// same whatever lies under the ring. Changes of value glide unless animations are off.
class ProgressRing : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth)
    Q_PROPERTY(bool showsPercentage READ showsPercentage WRITE setShowsPercentage)

public:
    explicit ProgressRing(QWidget *parent = nullptr);
    ~ProgressRing() override;

    // The value asked for, between 0 and 1; anything else (NaN included) is brought into range.
    qreal value() const { return value_; }
    // The value drawn now, on its way to value().
    qreal shownValue() const { return shown_; }
    QString percentageText() const;

    QColor color() const { return color_; }
    void setColor(const QColor &color);
    QColor trackColor() const { return trackColor_; }
    void setTrackColor(const QColor &color);
    // The disc inside the ring (the surface colour unless set; transparent shows what is under it).
    QColor groundColor() const { return groundColor_; }
    void setGroundColor(const QColor &color);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);
    bool showsPercentage() const { return showsPercentage_; }
    void setShowsPercentage(bool shows);

    QSize sizeHint() const override;

public Q_SLOTS:
    void setValue(qreal value);

Q_SIGNALS:
    void valueChanged(qreal value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal value_ = 0.0;
    qreal shown_ = 0.0;
    QColor color_;
    QColor trackColor_;
    QColor groundColor_;
    qreal lineWidth_ = 6.0;
    bool showsPercentage_ = true;
    QVariantAnimation *animation_ = nullptr;
};

} // namespace platform
