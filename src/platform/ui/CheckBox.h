#pragma once

#include <QCheckBox>

class QVariantAnimation;

namespace platform {

// The application's check box: a rounded square that fills with the accent colour and draws its
// tick when checked, with its text beside it. It is a QCheckBox, so toggling, the checked state and
// what a screen reader hears (role, name, checked) behave as usual; the whole widget is the target.
class CheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit CheckBox(QWidget *parent = nullptr);
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);
    ~CheckBox() override;

    QColor color() const { return color_; }
    void setColor(const QColor &color);
    // How far the tick is drawn: 1 when checked and settled, 0 when unchecked.
    qreal tickProgress() const { return tick_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void animateTick();
    QRectF boxRect() const;

    QColor color_;
    qreal tick_ = 0.0;
    QVariantAnimation *tickAnimation_ = nullptr;
};

} // namespace platform
