#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/ObserverRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform::cloud {

class Database;

using ObserverHandle = quint64;
using Completion = std::function<void(const CloudError &error)>;
// What a transaction makes of the value it finds (invalid when the node is absent): the value to
// store, or nullopt to leave the node as it is.
using TransactionUpdate = std::function<std::optional<QVariant>(const QVariant &current)>;
// The node's value once the transaction has run (or the error that stopped it).
using TransactionCompletion = std::function<void(const CloudError &error, const QVariant &stored)>;

// A place in the hosted tree. Cheap to copy; it holds a path, not data.
//
//   auto ref = Database::database().reference();
//   ref.child("Users").childKey(uid).child("Folio").observe(this, [this](const DataSnapshot &s) {...});
//   ref.child("Servicio").childKey(empresa).setValue(record, [](const CloudError &e) {...}, this);
//
// child() takes a literal "/"-separated path (empty segments ignored); childKey() takes exactly one
// key and is the only way to put data (a company name, a serial number, a scanned code) into a
// path: an empty key or one holding / . # $ [ ] or a control character gives an invalid reference,
// never a shorter or deeper path. Every operation on an invalid reference completes with
// InvalidPath, later, and touches nothing.
//
// Callbacks run later on the GUI thread, never inside the call that caused them. A completion given
// a context object, and an observation given an owner, are dropped when that object is destroyed.
class DatabaseReference
{
public:
    DatabaseReference() = default;

    bool isValid() const { return valid_; }
    // Why the reference is invalid; empty when it is valid.
    QString problem() const { return problem_; }
    // The normalized path: "/" for the root, "/a/b" otherwise.
    QString path() const { return path_; }
    QString key() const;
    Database *database() const { return db_.data(); }

    DatabaseReference child(const QString &path) const;
    DatabaseReference childKey(const QString &key) const;
    DatabaseReference parent() const;
    DatabaseReference root() const;

    // Replaces the node (null or an empty map deletes it). The completion fires once the backend
    // has committed the write; while offline that is after reconnection. A write the hosted tree
    // refuses to take (one that would hand a service entry to another technician, EntryOwners)
    // completes with Conflict, and the local copy goes back to what the backend holds.
    void setValue(const QVariant &value, Completion completion = {}, QObject *context = nullptr) const;
    // Replaces several relative paths ("Equipos/S1/Marca") in one atomic step.
    void updateChildValues(
        const QVariantMap &values, Completion completion = {}, QObject *context = nullptr) const;
    void removeValue(Completion completion = {}, QObject *context = nullptr) const;
    // Reads the node and stores what `update` makes of it as one step on the backend, so two
    // devices changing one node never undo each other (a counter that only grows stays grown).
    // `update` runs on the GUI thread against the backend's value, never the local copy: while
    // offline the transaction waits for the connection, behind the writes made before it. It is
    // kept in memory only: a transaction still waiting when the process ends is lost.
    void runTransaction(
        TransactionUpdate update, TransactionCompletion completion = {}, QObject *context = nullptr) const;

    // Continuous: the current value first, then one delivery per change of the value here (a write
    // above or below counts, a write that changes nothing does not). Returns 0 on an invalid
    // reference, whose onError then runs instead.
    ObserverHandle observe(QObject *owner, SnapshotCallback callback, ErrorCallback onError = {}) const;
    // One delivery, then the observation ends.
    void observeSingleEvent(QObject *owner, SnapshotCallback callback, ErrorCallback onError = {}) const;
    // Continuous: the keys of this node's children in the documented child order (the same order
    // DataSnapshot gives children), delivered first with the current keys, then once per change of
    // the set of keys (a change below a child that leaves the key set the same delivers nothing).
    // A node with no children delivers an empty list. Only the keys are read, never what lies below
    // the children. Bound to owner like observe(); 0 on an invalid reference.
    ObserverHandle observeChildKeys(QObject *owner, KeysCallback callback, ErrorCallback onError = {}) const;
    // One delivery, then the observation ends.
    void observeSingleChildKeys(QObject *owner, KeysCallback callback, ErrorCallback onError = {}) const;
    void removeObserver(ObserverHandle handle) const;
    void removeAllObservers() const;

    // What the device's copy holds here, when it holds the whole node (read from the backend or
    // written on this device before): answered at once, never waiting for the backend. Nothing
    // when the copy does not hold it, and for an invalid reference. An absent node the copy knows
    // is an invalid QVariant.
    std::optional<QVariant> localValue() const;

    bool operator==(const DatabaseReference &other) const
    {
        return db_ == other.db_ && path_ == other.path_ && valid_ == other.valid_;
    }

private:
    friend class Database;
    DatabaseReference(Database *db, const QString &path, const QString &problem);
    bool isInfo() const;
    bool refuse(const Completion &completion, QObject *context, const QString &why = {}) const;

    QPointer<Database> db_;
    QString path_;
    QString problem_;
    bool valid_ = false;
};

} // namespace platform::cloud

// A reference holds a guarded pointer to its client, which needs the whole class wherever a
// reference is copied or destroyed: bring it in for every includer.
#include "platform/cloud/Database.h"
