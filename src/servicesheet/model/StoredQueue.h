#pragma once

#include "servicesheet/model/Folio_S.h"

#include <QList>
#include <QString>

#include <optional>

// An array of Folio_S kept under one user-defaults key, as the upload queue and the pending list
// keep theirs. A stored value that does not decode is never dropped by a later write: it is moved
// to a key of its own first, so that it can still be recovered by hand.
class StoredQueue
{
public:
    enum class State { Absent, Readable, Unreadable };

    struct Contents
    {
        State state = State::Absent;
        QList<Folio_S> records; // empty unless Readable
        QString error; // why an Unreadable value did not decode
    };

    static Contents read(const QString &key);
    // Stores the records; an Unreadable value under the key is set aside first. False, with
    // *error set and the stored value as it was, when the records cannot be stored so that they
    // read back. `current`: the state read() has just answered for the key, when the caller holds
    // it (nothing stored since), so that the value is not decoded a second time to learn it.
    static bool write(const QString &key, const QList<Folio_S> &records, QString *error = nullptr,
        std::optional<State> current = std::nullopt);
    // Removes the value; an Unreadable one is set aside instead of being dropped.
    static void remove(const QString &key);

    // Moves the value under `key` to "<key>.unreadable-<yyyyMMdd-HHmmss>" (with "-2", "-3", ...
    // when taken) and returns that key.
    static QString setAside(const QString &key, const QString &reason);

    // Test seam: the next `count` writes under key fail as a queue too large to store does.
    static void failNextWrites(const QString &key, int count = 1);
};
