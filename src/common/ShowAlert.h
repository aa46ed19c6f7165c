#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform {
class AlertView;
}

// One button of an alert: its title and what pressing it does after the alert has closed.
struct AlertAction
{
    QString title;
    std::function<void()> handler;
};

// A button that only closes the alert (and notes the press on the debug console).
AlertAction closingAction(const QString &title = QStringLiteral("OK"));

// Shows the application's alert over the window of over; every button uses the main style.
platform::AlertView *showAlert(QWidget *over, const QString &title, const QString &description,
    const QString &imageName, const QList<AlertAction> &actions);
