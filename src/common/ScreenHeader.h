#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// The header of a screen: a button on the left and the screen's title in the middle. Screens in
// front of the side menu get the menu button (object name "menuButton", for attachSideMenu);
// screens presented over another get a back arrow or a close cross instead, which the screen names
// and connects itself.
class ScreenHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 52;
    // The line under the header.
    static QColor hairlineColor() { return QColor(0, 0, 0, 28); }

    enum class Leading { Menu, Back, Close };

    explicit ScreenHeader(const QString &title, QWidget *parent = nullptr);
    ScreenHeader(const QString &title, Leading leading, QWidget *parent = nullptr);

    QToolButton *menuButton() const { return menu_; }
    // The left button, whatever its kind.
    QToolButton *leadingButton() const { return menu_; }
    void setTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *menu_ = nullptr;
    QLabel *title_ = nullptr;
};
