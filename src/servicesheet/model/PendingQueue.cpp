#include "servicesheet/model/PendingQueue.h"

#include "platform/app/Log.h"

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
    if (current.state != StoredQueue::State::Readable || index < 0 || index >= current.records.size()) {
        qCWarning(lcSheet) << "pending list: no record" << index << "to remove";
        return false;
    }
    current.records.removeAt(index);
    StoredQueue::write(Key, current.records);
    return true;
}
