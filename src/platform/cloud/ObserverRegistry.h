#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/DataSnapshot.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

namespace platform::cloud {

using ErrorCallback = std::function<void(const CloudError &)>;
using KeysCallback = std::function<void(const QStringList &keys)>;

// The observations of one database client, in the order they were made: of a node's value, or of
// the keys of its children only.
class ObserverRegistry
{
public:
    struct Observer
    {
        quint64 id = 0;
        QString path;
        QPointer<QObject> owner;
        bool owned = false; // the observation ends with its owner
        bool single = false; // delivers once, then goes
        bool keysOnly = false; // watches the keys of the node's children, not its value
        bool needsLoad = true; // wants a fresh read from the backend when connected
        bool delivered = false; // has had its first value
        QVariant last; // what it was last given
        SnapshotCallback callback;
        KeysCallback keysCallback;
        ErrorCallback onError;

        bool ownerGone() const { return owned && !owner; }
    };

    quint64 add(Observer observer);
    void remove(quint64 id);
    void removeAt(const QString &path);
    void clear() { observers_.clear(); }
    Observer *find(quint64 id);
    std::vector<quint64> ids() const;
    // The paths of value observations with none lying inside another (a read of those covers the
    // rest). Key observations read no subtree and are left out.
    QStringList outermostPaths(bool onlyNeedingLoad) const;
    int count() const { return int(observers_.size()); }

private:
    std::map<quint64, Observer> observers_;
    quint64 next_ = 1;
};

} // namespace platform::cloud
