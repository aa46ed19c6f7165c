/*
 * Checks that subview is a direct child of container, logging a warning otherwise, and leaves the
 * resizing to FillParent::pin.
 */
#include "common/PinToContainerEdges.h"

#include "platform/app/Log.h"
#include "platform/ui/FillParent.h"

#include <QWidget>

bool pinToContainerEdges(QWidget *container, QWidget *subview)
{
    if (!container || !subview || subview->parentWidget() != container) {
        qCWarning(lcDocs) << "pinToContainerEdges: the view is not a child of the container";
        return false;
    }
    platform::FillParent::pin(subview);
    return true;
}
