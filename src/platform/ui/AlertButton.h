#pragma once

#include <QColor>
#include <QPushButton>

namespace platform {

// A button of the alert component. Style 0 is the filled main action, style 1 the light
// secondary one. A title colour, when set, overrides the style's text colour (the client-name
// prompt turns its button red or green).
class AlertButton : public QPushButton
{
    Q_OBJECT
public:
    AlertButton(const QString &title, int style, QWidget *parent = nullptr);

    int buttonStyle() const { return style_; }
    QString title() const { return text(); }
    void setTitleColor(const QColor &color);
    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int style_;
    QColor titleColor_;
};

} // namespace platform
