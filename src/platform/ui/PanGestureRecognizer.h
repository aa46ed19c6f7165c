#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace platform {

// A sideways drag on the views it is added to. It watches the mouse (a finger, on a phone) and
// reports the drag's horizontal translation once the drag has clearly started sideways; a drag
// that starts upwards or downwards is left to the view. A drag it took does not also click.
class PanGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended };

    // Distance before a press counts as a drag.
    static constexpr int threshold = 10;

    explicit PanGestureRecognizer(QObject *parent = nullptr);
    ~PanGestureRecognizer() override;

    // Adding to a view it is already on does nothing and answers false.
    bool addToView(QWidget *view);
    void removeFromView(QWidget *view);
    QList<QWidget *> views() const;
    // Every recognizer added to view.
    static QList<PanGestureRecognizer *> recognizersOn(const QWidget *view);

    State state() const { return state_; }
    QPoint translation() const { return translation_; }

Q_SIGNALS:
    void panned(platform::PanGestureRecognizer::State state, QPoint translation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> views_;
    State state_ = State::Possible;
    bool pressed_ = false;
    bool refused_ = false;
    QPoint start_;
    QPoint translation_;
};

} // namespace platform
