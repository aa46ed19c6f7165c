#pragma once

// Helpers for the database client's tests: a fresh client per case, what the hosted directory
// holds (read straight from the backend's file), and recorders for deliveries and completions.

#include "NuvTest.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"

#include <QTest>

namespace dbtest {

using namespace platform::cloud;

// A new data directory (and hosted directory inside it), online, no client yet.
inline QString freshClient(const QString &name, bool persistence = false)
{
    Database::resetForTests();
    CloudApp::resetForTests();
    platform::Connectivity::instance().setAirplaneMode(false);
    const QString dir = nuvtest::freshDataDir(name);
    Database::setPersistenceEnabled(persistence);
    return dir;
}

// Another device on this device's hosted directory: its own data directory (and so its own copy
// and its own queue of writes).
inline Database::Options otherDeviceOptions()
{
    Database::Options options;
    options.hostedDir = platform::Paths::hostedDir();
    options.dataDir = platform::Paths::dataDir() + "/other-device";
    return options;
}

// What the backend holds at path, as any other process would read it.
inline QVariant hosted(const QString &path, const QString &hostedDir = platform::Paths::hostedDir())
{
    TreeStore store;
    if (store.open(hostedDir))
        return QVariant(QStringLiteral("<unreadable>"));
    return store.value(path);
}

inline void putHosted(
    const QString &path, const QVariant &value, const QString &hostedDir = platform::Paths::hostedDir())
{
    TreeStore store;
    QVERIFY(!store.open(hostedDir));
    QVERIFY(!store.set(path, value));
}

// Every delivery of one observation, in order.
struct Seen
{
    QList<DataSnapshot> snapshots;
    QVariantList values() const
    {
        QVariantList list;
        for (const auto &s : snapshots)
            list.append(s.value());
        return list;
    }
    int count() const { return int(snapshots.size()); }
    SnapshotCallback callback()
    {
        return [this](const DataSnapshot &s) { snapshots.append(s); };
    }
};

// Completions in the order they fired; an empty code means success.
struct Completions
{
    QList<int> codes;
    QStringList labels;
    Completion make(const QString &label)
    {
        return [this, label](const CloudError &e) {
            codes.append(e.code);
            labels.append(label);
        };
    }
};

// Lets every queued call run (work that only needs the event loop, no clock).
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace dbtest
