#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace platform {

// A layer that covers one window and makes everything below it unreachable: the common ground of
// alerts and pop-overs, which are modal within their window rather than separate windows.
//
// While attached it is a child of the window, follows the window's size, holds the keyboard focus
// and swallows mouse, key, wheel, touch and shortcut events meant for any widget of that window
// that lies outside the topmost overlay. Overlays stack: the one attached last is on top.
class WindowOverlay : public QWidget
{
    Q_OBJECT
public:
    ~WindowOverlay() override;

    bool isAttached() const { return attached_; }
    // The window this overlay covers while attached.
    QWidget *hostWindow() const { return window_; }
    // The widget the overlay was shown for: when it is destroyed the overlay goes away with it.
    QWidget *presenter() const { return presenter_; }

    // Attached overlays, bottom to top.
    static QList<WindowOverlay *> attachedOverlays();

protected:
    explicit WindowOverlay(QWidget *parent = nullptr);

    // Covers the window of anyWidgetInTheWindow. False (and nothing shown) without a widget.
    bool attach(QWidget *anyWidgetInTheWindow, bool animated);
    // Leaves the stack at once (no longer topmost, no longer blocking), then fades out when
    // animated; done runs once the overlay is hidden: at once when not animated.
    void detach(bool animated, std::function<void()> done = {});
    // The presenter was destroyed while attached. By default the overlay detaches.
    virtual void presenterDestroyed();
    // Call from a destroyed() handler before detaching: focus never goes back into what is dying.
    void forgetFocusIn(QObject *dying);

    template<class T> static T *topmost(QWidget *anyWidgetInTheWindow)
    {
        QWidget *win = anyWidgetInTheWindow ? anyWidgetInTheWindow->window() : nullptr;
        const QList<WindowOverlay *> all = attachedOverlays();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (win && (*it)->hostWindow() != win)
                continue;
            if (auto *found = qobject_cast<T *>(*it))
                return found;
        }
        return nullptr;
    }

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool blocks(QObject *receiver, QEvent *event) const;
    // A widget of the covered window that lies outside the topmost overlay, while this is it.
    bool isBelow(QObject *receiver) const;
    void takeFocus();
    void finishDetach();
    void runFade(qreal from, qreal to, int ms, std::function<void()> done);

    bool attached_ = false;
    QPointer<QWidget> window_;
    QPointer<QWidget> presenter_;
    QPointer<QWidget> focusBefore_;
    QMetaObject::Connection presenterWatch_;
    QPointer<QVariantAnimation> fade_;
};

} // namespace platform
