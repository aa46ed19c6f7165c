/*
 * Keeps two black lines at the same place near a field's bottom, 1 and 2 points high, and shows
 * one or the other. An event filter on the field calls place on each resize, so both lines always
 * span the field's current width.
 */
#include "servicesheet/form/FieldUnderline.h"

#include <QEvent>
#include <QFrame>

namespace {

// Where the line lies: 10 points above the field's bottom, below the text and its floating title.
constexpr int raise = 10;

QFrame *line(QWidget *field, const QString &name)
{
    auto *frame = new QFrame(field);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setStyleSheet(QStringLiteral("background: black; border: none;"));
    return frame;
}

} // namespace

FieldUnderline::FieldUnderline(QWidget *field)
    : QObject(field)
    , field_(field)
    , thin_(line(field, QStringLiteral("bottomLine")))
    , thickLine_(line(field, QStringLiteral("bottomLineThick")))
{
    // Starts thin, matching thick_ being false.
    thickLine_->hide();
    field->installEventFilter(this);
    place();
}

void FieldUnderline::thicken()
{
    thick_ = true;
    thin_->hide();
    thickLine_->show();
}

void FieldUnderline::thin()
{
    thick_ = false;
    thickLine_->hide();
    thin_->show();
}

QFrame *FieldUnderline::visibleLine() const
{
    return thick_ ? thickLine_ : thin_;
}

bool FieldUnderline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void FieldUnderline::place()
{
    if (!field_)
        return;
    const int w = field_->width();
    const int h = field_->height();
    // For a field 300 wide and 50 high, both lines start at y 40 and span x 0 to 299; the thick
    // one also covers y 41.
    thin_->setGeometry(0, h - raise, w, 1);
    thickLine_->setGeometry(0, h - raise, w, 2);
}
