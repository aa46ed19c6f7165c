#include "platform/ui/KitAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace platform {
namespace {

QAccessibleInterface *kitFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("platform::SignaturePad"))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == QLatin1String("platform::ProgressRing"))
        return new QAccessibleWidget(widget, QAccessible::ProgressBar);
    return nullptr;
}

} // namespace

void KitAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitFactory);
        return true;
    }();
    (void)installed;
}

} // namespace platform
