#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

// The red count badge of the photo button: a filled disc whose rim is drawn round once when it
// appears, with the number of photos in white.
class CircleNotification : public QWidget
{
    Q_OBJECT
public:
    explicit CircleNotification(const QRect &frame, QWidget *parent = nullptr);

    QLabel *number = nullptr;

    // Draws the rim from nothing to a full circle over durationSeconds (at once with animations off).
    void animateStroke(double durationSeconds);
    // How much of the rim is drawn, 0 to 1.
    qreal strokeEnd() const { return strokeEnd_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal strokeEnd_ = 0;
    QVariantAnimation *animation_ = nullptr;
};
