#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

namespace platform {

// The phone's status bar: the time (from Clock), the airplane-mode switch bound to Connectivity,
// a button that turns the simulated device by hand (also Ctrl+R), the signal and the battery.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int portraitHeight = 44;
    static constexpr int landscapeHeight = 32;
    static QColor backgroundColor() { return QColor(248, 248, 248); }

    explicit StatusBar(QWidget *parent = nullptr);

    QString timeText() const;
    QToolButton *airplaneButton() const
    {
        ensureContents();
        return airplane_;
    }
    QToolButton *rotateButton() const
    {
        ensureContents();
        return rotate_;
    }

    void setLandscape(bool landscape);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ensureContents() const;
    void buildContents();
    void refreshTime();
    void showAirplaneMode(bool on);

    QLabel *time_ = nullptr;
    QToolButton *airplane_ = nullptr;
    QToolButton *rotate_ = nullptr;
    QWidget *indicators_ = nullptr;
};

} // namespace platform
