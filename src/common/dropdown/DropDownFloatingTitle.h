#pragma once

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <optional>

class QEvent;
class QVariantAnimation;

// The small title that floats above a drop-down field's text while the field holds some. The label
// lives beside the field (in the field's parent), so that no part of it is clipped by the field, and
// follows the field as it moves, resizes, shows and hides. Once up it stands over the text as a
// floating-label text field's title stands over its own: the same height above the text line and
// the same left edge as the text.
//
// It fades by the alpha of its colour, not by a graphics effect: the field usually sits in a card
// with a drop shadow, and Qt draws an effect nested in another one away from its widget.
class DropDownFloatingTitle : public QObject
{
    Q_OBJECT
public:
    // How far the title's centre rises from where it rests, hidden, to where it stands above the text.
    static constexpr qreal rise = 23;

    explicit DropDownFloatingTitle(QWidget *field);
    ~DropDownFloatingTitle() override;

    QLabel *label() const { return label_; }
    // The label's resting (hidden) centre y, in the field's coordinates.
    std::optional<qreal> centro() const { return centro_; }
    // 0 while the title rests hidden, 1 when it stands above the text.
    qreal progress() const { return progress_; }

    void show(const QString &text, const QColor &color);
    void hide();

    // The field reports its geometry, visibility and parent changes here, and calls refresh when
    // its text margins change.
    void fieldEvent(const QEvent *event);
    void refresh() { place(); }

private:
    void animateTo(qreal progress);
    void setProgress(qreal progress);
    void adoptParent();
    void place();
    void paint();

    QWidget *field_;
    QPointer<QLabel> label_;
    std::optional<qreal> centro_;
    QColor color_ = Qt::black;
    qreal progress_ = 0;
    qreal target_ = 0;
    QVariantAnimation *animation_ = nullptr;
};
