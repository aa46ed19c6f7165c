#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {

// One row of a folder as the file browser lists it.
struct FolderEntry
{
    QString name;
    bool folder = false;
    // Files only: what tells a changed file from the one seen before.
    qint64 size = 0;
    qint64 modifiedMs = 0;
};

// What a folder holds, as a person reads it: its subfolders, then the files that match the name
// filters (any letter case; none means every file), each part in the order a person counts and
// spells: digits as numbers (foto2 before foto10), letter case and accents weighed only between
// names otherwise alike, in the device's language. Hidden entries and special files (pipes,
// sockets, devices) are left out.
//
// A folder can hold tens of thousands of pictures, so the browser reads it on the thread pool and
// gets the rows back through the event loop.
class FolderListing
{
public:
    using Done = std::function<void(const QList<FolderEntry> &entries)>;

    static QList<FolderEntry> read(const QString &folder, const QStringList &nameFilters);
    // read() off the GUI thread; done runs on the GUI thread, unless context is gone by then.
    static void readInBackground(
        const QString &folder, const QStringList &nameFilters, QObject *context, Done done);
};

} // namespace platform
