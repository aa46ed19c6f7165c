#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QHBoxLayout;

namespace platform {

// The top bar of a navigation stack: a back button (only when there is somewhere to go back to),
// the title of the screen on top, and room for one widget on each side.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setBackVisible(bool visible);
    bool isBackVisible() const;
    QToolButton *backButton() const { return back_; }

    // Replaces the widget on the left (shown when there is no back button) or on the right.
    void setLeftWidget(QWidget *widget);
    void setRightWidget(QWidget *widget);

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QToolButton *back_ = nullptr;
    QLabel *title_ = nullptr;
    QPointer<QWidget> left_;
    QPointer<QWidget> right_;
};

} // namespace platform
