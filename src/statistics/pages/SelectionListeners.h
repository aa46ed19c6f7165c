#pragma once

#include "platform/cloud/DatabaseReference.h"

#include <QList>
#include <QObject>

#include <utility>

// The continuous listeners of a page's current choice (period or company). A new choice ends the
// listeners of the one before; a delivery of theirs already on its way is dropped, so only the
// choice the fields show ever reaches the page.
class SelectionListeners
{
public:
    using Listener = std::pair<platform::cloud::DatabaseReference, platform::cloud::SnapshotCallback>;

    // The owner is the page: its listeners end with it.
    explicit SelectionListeners(QObject *owner)
        : owner_(owner)
    { }
    ~SelectionListeners() { stop(); }
    SelectionListeners(const SelectionListeners &) = delete;
    SelectionListeners &operator=(const SelectionListeners &) = delete;

    // Invalid references are skipped: the caller shows what an absent node shows.
    void replace(const QList<Listener> &listeners);
    void stop();

private:
    QObject *owner_;
    quint64 choice_ = 0;
    QList<std::pair<platform::cloud::DatabaseReference, platform::cloud::ObserverHandle>> active_;
};
