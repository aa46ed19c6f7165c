#pragma once

#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <optional>

class QEvent;
class QVariantAnimation;

// The small title that floats above a drop-down field's text once the field holds some. It stands
// outside the field's bounds, so the label lives beside the field (in the field's parent) and
// follows the field as it moves, resizes, shows and hides.
class DropDownFloatingTitle : public QObject
{
    Q_OBJECT
public:
    // How far the floating title's centre rises above the centre of the field's text.
    static constexpr qreal rise = 23;

    explicit DropDownFloatingTitle(QWidget *field);
    ~DropDownFloatingTitle() override;

    QLabel *label() const { return label_; }
    // The label's resting centre y, in the field's coordinates.
    std::optional<qreal> centro() const { return centro_; }
    // 0 while the title rests hidden, 1 when it stands above the text.
    qreal progress() const { return progress_; }

    void show(const QString &text, const QColor &color);
    void hide();

    // The field reports its geometry, visibility and parent changes here.
    void fieldEvent(const QEvent *event);

private:
    void animateTo(qreal progress);
    void setProgress(qreal progress);
    void adoptParent();
    void place();

    QWidget *field_;
    QPointer<QLabel> label_;
    std::optional<qreal> centro_;
    qreal progress_ = 0;
    QVariantAnimation *animation_ = nullptr;
};
