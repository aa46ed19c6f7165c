#pragma once

#include <QString>
#include <QStringList>

// Which hosted directory cloudctl works on, found by the backend's own rule (BackendLocation) from
// the options before the command, exactly as the application finds it.
struct CtlDirectories
{
    QString dataDir;
    QString hostedDir;
    QStringList rest; // the command and its arguments
    QString error; // set when the options cannot be understood
    QStringList warnings; // configuration values that were ignored

    static CtlDirectories parse(const QStringList &arguments);
};
