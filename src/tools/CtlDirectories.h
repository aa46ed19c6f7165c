#pragma once

#include <QString>
#include <QStringList>

// Which hosted directory cloudctl works on, found the way the application finds it:
// --hosted-dir, else NUVAPP_HOSTED_DIR, else <data dir>/hosted, where the data directory is
// --data-dir, else NUVAPP_DATA_DIR, else the application's default data location.
struct CtlDirectories
{
    QString hostedDir;
    QStringList rest; // the command and its arguments
    QString error; // set when the options cannot be understood

    static CtlDirectories parse(const QStringList &arguments);
};
