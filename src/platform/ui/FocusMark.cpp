#include "platform/ui/FocusMark.h"

#include "platform/ui/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace platform {

namespace {

// A wide, light band round the control: found at a glance, and not taken for an outlined button
// (a thin line in the full accent) nor for a pressed or selected one.
constexpr qreal markWidth = 3.0;
constexpr int markAlpha = 120;
constexpr char radiusProperty[] = "focusMarkRadius";

bool byKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
}

// The focus leaves for a moment and comes back to the same control: another window was active, or
// a menu was open.
bool passing(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Controls that show their focus their own way and get no mark: a text input by its caret and
// underline; and a scrolling page or chart is where the keys scroll, not a control to press.
bool takesNoMark(const QWidget *control)
{
    return control->testAttribute(Qt::WA_InputMethodEnabled)
        || qobject_cast<const QAbstractScrollArea *>(control);
}

// A rounded band just inside rect; a negative radius rounds the ends fully.
void paintMark(QPainter &painter, const QRectF &rect, qreal radius)
{
    const QRectF r = rect.adjusted(markWidth / 2, markWidth / 2, -markWidth / 2, -markWidth / 2);
    const qreal half = qMin(r.width(), r.height()) / 2;
    const qreal round = radius < 0 ? half : qMin(radius, half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FocusMark::colour(), markWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, round, round);
    painter.restore();
}

// The mark over a control: its top child, so that it shows over whatever the control paints, and
// clicks go through it. On a list it lies over the current row, in the list's viewport, and
// follows the row through scrolling, arrow keys and refills. A focus frame's class keeps it out of
// what a screen reader lists.
class MarkOverlay : public QFocusFrame
{
public:
    explicit MarkOverlay(QWidget *control)
        : QFocusFrame(control)
        , control_(control)
        , list_(qobject_cast<QAbstractItemView *>(control))
    {
        setObjectName(QStringLiteral("focusMark"));
        if (list_) {
            setParent(list_->viewport());
            // Whatever moves the current row or the rows under it repaints the viewport.
            list_->viewport()->installEventFilter(this);
        } else {
            control->installEventFilter(this);
        }
        place();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        if (!list_) {
            if (event->type() == QEvent::Resize)
                place();
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Paint) {
            // Not from within the list's painting: moved once it is done.
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        // Only its own painting: the frame's own following of a widget is not used.
        if (event->type() == QEvent::Paint) {
            QPainter painter(this);
            if (list_) {
                paintMark(painter, rect(), rowRadius);
            } else {
                const QVariant radius = control_->property(radiusProperty);
                paintMark(painter, rect(), radius.isValid() ? radius.toReal() : Theme::buttonRadius);
            }
            return true;
        }
        return QWidget::event(event);
    }

private:
    static constexpr qreal rowRadius = 6.0;

    void place()
    {
        if (!list_) {
            setGeometry(control_->rect());
            show();
            return;
        }
        const QRect row = list_->visualRect(list_->currentIndex()) & list_->viewport()->rect();
        setVisible(!row.isEmpty());
        if (!row.isEmpty() && row != geometry())
            setGeometry(row);
    }

    QWidget *control_;
    QAbstractItemView *list_;
};

// Which control the keyboard brought the focus to, while no click or tap has come since; the mark
// over it. Qt's own flag for this (read by the styles as State_KeyboardFocusChange) is raised on
// Tab and never lowered, so after one Tab every click would leave the style's frame; it is kept
// down, and the styles draw no focus of their own.
class FocusWatcher : public QObject
{
public:
    static FocusWatcher *instance() { return current; }

    FocusWatcher() { current = this; }
    ~FocusWatcher() override
    {
        if (current == this)
            current = nullptr;
    }

    const QWidget *marked() const { return marked_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                auto *control = static_cast<QWidget *>(watched);
                control->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                if (byKeyboard(reason))
                    mark(control);
                else if (!(passing(reason) && control == marked_))
                    mark(nullptr);
            }
            break;
        case QEvent::FocusOut:
            if (watched == marked_ && !passing(static_cast<QFocusEvent *>(event)->reason()))
                mark(nullptr);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            // The person has left the keyboard: the mark goes, also where the click keeps the
            // focus where it was (buttons that take no focus from a click).
            if (marked_ && watched->isWidgetType())
                mark(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void mark(QWidget *control)
    {
        if (control == marked_)
            return;
        delete overlay_;
        if (QWidget *before = marked_)
            before->update();
        marked_ = control;
        if (!control)
            return;
        if (qobject_cast<QAbstractItemView *>(control) || !takesNoMark(control))
            overlay_ = new MarkOverlay(control);
        control->update();
    }

    static inline FocusWatcher *current = nullptr;
    QPointer<QWidget> marked_;
    QPointer<MarkOverlay> overlay_;
};

// The application's style: the platform's own, without the focus frame it would draw; the mark
// above stands for it where the keyboard brought the focus.
class FocusStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void FocusMark::install()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || FocusWatcher::instance())
        return;
    auto *watcher = new FocusWatcher;
    watcher->setParent(app);
    app->installEventFilter(watcher);
    // Over the platform's own style (or the one asked for with -style), made once here.
    QApplication::setStyle(new FocusStyle);
}

bool FocusMark::shownOn(const QWidget *widget)
{
    const FocusWatcher *watcher = FocusWatcher::instance();
    return widget && watcher && watcher->marked() == widget && widget->hasFocus();
}

QColor FocusMark::colour()
{
    QColor c = Theme::accent();
    c.setAlpha(markAlpha);
    return c;
}

void FocusMark::setRadius(QWidget *control, qreal radius)
{
    control->setProperty(radiusProperty, radius);
}

} // namespace platform
