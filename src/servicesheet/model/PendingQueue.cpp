/*
 * Wraps the stored queue under Key. Reads decode it through StoredQueue, and removeAt and keep
 * write back the state they read.
 */
#include "servicesheet/model/PendingQueue.h"

#include "platform/app/Log.h"
#include "servicesheet/model/UploadQueue.h"

#include <QSet>

StoredQueue::Contents PendingQueue::read()
{
    return StoredQueue::read(Key);
}

QList<Folio_S> PendingQueue::records()
{
    return read().records;
}

void PendingQueue::store(const QList<Folio_S> &records)
{
    StoredQueue::write(Key, records);
}

bool PendingQueue::removeAt(qsizetype index)
{
    StoredQueue::Contents current = read();
    // Nothing is written when the value did not decode, so a list that could not be read is never
    // replaced by a shortened one.
    if (current.state != StoredQueue::State::Readable || index < 0 || index >= current.records.size()) {
        qCWarning(lcSheet) << "pending list: no record" << index << "to remove";
        return false;
    }
    current.records.removeAt(index);
    StoredQueue::write(Key, current.records, nullptr, current.state);
    return true;
}

bool PendingQueue::keep(const QList<Folio_S> &records)
{
    const StoredQueue::Contents current = read();
    QList<Folio_S> listed = current.records;
    // Records are compared by UploadQueue::identity, which also drops duplicates within the given
    // list.
    QSet<UploadQueue::Identity> present;
    present.reserve(listed.size());
    for (const Folio_S &r : std::as_const(listed))
        present.insert(UploadQueue::identity(r));
    const qsizetype before = listed.size();
    for (const Folio_S &record : records) {
        if (!present.contains(UploadQueue::identity(record))) {
            present.insert(UploadQueue::identity(record));
            listed.append(record);
        }
    }
    // With nothing new there is no write and the result is true; otherwise the result is whether
    // the write succeeded.
    return listed.size() == before || StoredQueue::write(Key, listed, nullptr, current.state);
}
