/*
 * Wraps the platform AlertView. showAlert builds one alert, adds each action as a button with
 * style 0 in list order, shows it over the given widget, and returns it.
 */
#include "common/ShowAlert.h"

#include "platform/app/Log.h"
#include "platform/ui/AlertView.h"

AlertAction closingAction(const QString &title)
{
    return { title, [] { qCDebug(lcShell) << "Capture action OK"; } };
}

platform::AlertView *showAlert(QWidget *over, const QString &title, const QString &description,
    const QString &imageName, const QList<AlertAction> &actions)
{
    auto *alert = new platform::AlertView(title, description, imageName);
    for (const AlertAction &action : actions)
        alert->addButton(action.title, 0, action.handler);
    alert->show(over);
    return alert;
}
