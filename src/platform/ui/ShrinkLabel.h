#pragma once

#include <QFont>
#include <QLabel>

namespace platform {

// A one-line label whose font shrinks, down to a minimum scale of its own font, until the text fits
// its width; text that still does not fit at the minimum scale is elided at the end. Plain text only.
class ShrinkLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(qreal minimumScaleFactor READ minimumScaleFactor WRITE setMinimumScaleFactor)

public:
    explicit ShrinkLabel(QWidget *parent = nullptr);
    explicit ShrinkLabel(const QString &text, QWidget *parent = nullptr);

    // Between 0.05 and 1; 1 turns shrinking off.
    qreal minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(qreal factor);

    // The scale and font the text is drawn with at the current width.
    qreal fittedScale() const;
    QFont fittedFont() const;
    // The text as drawn: whole, or elided when even the minimum scale is too wide.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal availableWidth() const;
    QFont scaledFont(qreal scale) const;

    qreal minimumScale_ = 0.5;
};

} // namespace platform
