#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The header of a screen shown in front of the side menu: the menu button on the left (object
// name "menuButton", for attachSideMenu) and the screen's title in the middle.
class ScreenHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 52;

    explicit ScreenHeader(const QString &title, QWidget *parent = nullptr);

    QToolButton *menuButton() const { return menu_; }
    void setTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *menu_ = nullptr;
    QLabel *title_ = nullptr;
};
