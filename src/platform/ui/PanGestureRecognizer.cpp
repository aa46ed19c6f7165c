/*
 * Turns mouse presses, moves and releases on the widgets it watches into horizontal pan reports.
 * Each recognizer installs itself as an event filter on its views; the filter follows one press at
 * a time through the Possible, Began, Changed and Ended states and emits panned with an x-only
 * translation. A list at file level holds every live recognizer, so recognizersOn can find the
 * ones on a given view.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// Each recognizer joins this list in its constructor and leaves it in its destructor, so the list
// holds only live objects.
std::vector<PanGestureRecognizer *> &all()
{
    static std::vector<PanGestureRecognizer *> list;
    return list;
}
} // namespace

PanGestureRecognizer::PanGestureRecognizer(QObject *parent)
    : QObject(parent)
{
    all().push_back(this);
}

PanGestureRecognizer::~PanGestureRecognizer()
{
    auto &list = all();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool PanGestureRecognizer::addToView(QWidget *view)
{
    // Views that have been destroyed show up here as null pointers; pruning them first keeps the
    // duplicate check and the list accurate.
    views_.removeAll(nullptr);
    if (!view || views_.contains(view))
        return false;
    views_ << view;
    view->installEventFilter(this);
    return true;
}

void PanGestureRecognizer::removeFromView(QWidget *view)
{
    if (!view)
        return;
    views_.removeAll(view);
    view->removeEventFilter(this);
}

QList<QWidget *> PanGestureRecognizer::views() const
{
    QList<QWidget *> out;
    for (const auto &v : views_) {
        if (v)
            out << v.data();
    }
    return out;
}

QList<PanGestureRecognizer *> PanGestureRecognizer::recognizersOn(const QWidget *view)
{
    QList<PanGestureRecognizer *> out;
    for (PanGestureRecognizer *r : all()) {
        if (r->views().contains(const_cast<QWidget *>(view)))
            out << r;
    }
    return out;
}

bool PanGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QWidget *>(watched);
    if (!view || !views_.contains(view))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        pressed_ = true;
        refused_ = false;
        start_ = me->globalPosition().toPoint();
        translation_ = {};
        state_ = State::Possible;
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!pressed_ || refused_)
            break;
        const QPoint delta = me->globalPosition().toPoint() - start_;
        if (state_ == State::Possible) {
            // A mostly vertical drag is refused for the rest of the press: a delta of (4, 11) is
            // refused, while (15, 12) goes on to start the pan, since its sideways part is larger.
            if (std::abs(delta.y()) > threshold && std::abs(delta.y()) > std::abs(delta.x())) {
                refused_ = true;
                break;
            }
            if (std::abs(delta.x()) <= threshold)
                break;
            state_ = State::Began;
        } else {
            state_ = State::Changed;
        }
        translation_ = QPoint(delta.x(), 0);
        Q_EMIT panned(state_, translation_);
        // Consuming each move it reports keeps the view from also reacting to the drag.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !pressed_)
            break;
        pressed_ = false;
        if (state_ == State::Began || state_ == State::Changed) {
            translation_ = QPoint((me->globalPosition().toPoint() - start_).x(), 0);
            state_ = State::Ended;
            Q_EMIT panned(state_, translation_);
            state_ = State::Possible;
            // Swallowing the release of a drag it took is what keeps that drag from also ending as
            // a click.
            return true;
        }
        state_ = State::Possible;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
