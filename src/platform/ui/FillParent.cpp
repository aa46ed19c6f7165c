/*
 * Keeps a widget the size of its parent: pin sizes it once and puts a filter on the parent that
 * resizes the widget on each later parent resize.
 */
#include "platform/ui/FillParent.h"

#include <QEvent>
#include <QWidget>

namespace platform {

FillParent::FillParent(QWidget *widget)
    : QObject(widget)
    , widget_(widget)
{ }

void FillParent::pin(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return;
    // Reuses the filter from an earlier pin, so each widget has one.
    auto *filter = widget->findChild<FillParent *>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new FillParent(widget);
    // Removing first means pinning again leaves a single filter on the parent.
    parent->removeEventFilter(filter);
    parent->installEventFilter(filter);
    widget->setGeometry(parent->rect());
}

bool FillParent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && widget_ && widget_->parentWidget() == watched) {
        widget_->resize(widget_->parentWidget()->size());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
