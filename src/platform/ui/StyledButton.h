#pragma once

#include <QColor>
#include <QPushButton>

namespace platform {

class Timer;

// The application's button: rounded, filled with a colour or outlined in it, darker while pressed,
// grey when disabled. While loading it shows a small spinner instead of its text and ignores
// presses, which keeps a second request from starting while one runs.
class StyledButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool loading READ isLoading WRITE setLoading)

public:
    enum class Style {
        Filled,
        Outlined,
        Plain,
    };
    Q_ENUM(Style)

    explicit StyledButton(QWidget *parent = nullptr);
    explicit StyledButton(const QString &text, QWidget *parent = nullptr);
    ~StyledButton() override;

    Style buttonStyle() const { return style_; }
    void setButtonStyle(Style style);
    QColor color() const { return color_; }
    void setColor(const QColor &color);
    // A negative radius rounds the ends fully.
    qreal cornerRadius() const { return radius_; }
    void setCornerRadius(qreal radius);

    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    // The spinner's angle in degrees; it only turns while animations are on.
    qreal spinnerAngle() const { return angle_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintSpinner(QPainter &painter, const QRectF &area, const QColor &color) const;
    qreal effectiveRadius(const QRectF &r) const;

    Style style_ = Style::Filled;
    QColor color_;
    qreal radius_;
    bool loading_ = false;
    qreal angle_ = 0.0;
    Timer *spinTimer_ = nullptr;
};

} // namespace platform
