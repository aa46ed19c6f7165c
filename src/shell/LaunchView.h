#pragma once

#include <QWidget>

// The launch screen: the home screen at rest as a still picture, without its text and images (the
// status bar, the header, the blue card with the round of the avatar, the white card below). The
// window shows it from its very first frame while the home screen is made, so what replaces it
// lands in the same places.
class LaunchView : public QWidget
{
public:
    explicit LaunchView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
