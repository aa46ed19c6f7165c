#pragma once

#include "platform/ui/WindowOverlay.h"

#include <QImage>
#include <QList>

class QLabel;
class QToolButton;

namespace platform {

// The full-screen photo viewer: covers the window in black and shows one photo fitted to it, with
// "2 de 5" at the top, a close button, and paging to the neighbours by the arrow buttons, a
// horizontal swipe or the arrow keys (Escape closes). It is modal within its window.
//
// A viewer deletes itself once closed; closing runs the dismissed signal first. It also goes away
// when the widget it was shown over is destroyed.
class PhotoViewer : public WindowOverlay
{
    Q_OBJECT
public:
    // A drag at least this long sideways turns the page.
    static constexpr int swipeDistance = 60;

    explicit PhotoViewer(const QList<QImage> &images, int startIndex = 0, QWidget *parent = nullptr);
    ~PhotoViewer() override;

    // Makes and shows a viewer over the window of anyWidgetInTheWindow. Null without a widget or
    // without any photo to show (null images are left out).
    static PhotoViewer *present(
        const QList<QImage> &images, int startIndex, QWidget *anyWidgetInTheWindow, bool animated = true);

    bool show(QWidget *anyWidgetInTheWindow, bool animated = true);
    void dismiss(bool animated = true);
    bool isShown() const { return isAttached(); }

    int count() const { return images_.size(); }
    int currentIndex() const { return index_; }
    QImage currentImage() const { return images_.value(index_); }
    // "2 de 5".
    QString indexText() const;
    // Out-of-range indexes are clamped.
    void setCurrentIndex(int index);
    bool showNext();
    bool showPrevious();

    // The viewer on top in window (any window when null), or null when none is shown.
    static PhotoViewer *visible(QWidget *window = nullptr);

Q_SIGNALS:
    void currentIndexChanged(int index);
    void dismissed();

protected:
    void presenterDestroyed() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    void placeControls();

    QList<QImage> images_;
    int index_ = 0;
    bool closing_ = false;
    QPoint pressAt_;
    bool pressed_ = false;

    QLabel *indexLabel_;
    QToolButton *closeButton_;
    QToolButton *previousButton_;
    QToolButton *nextButton_;
};

} // namespace platform
