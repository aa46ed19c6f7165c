#include "servicesheet/model/PendingQueue.h"

#include "platform/app/Log.h"
#include "servicesheet/model/UploadQueue.h"

#include <algorithm>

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

void PendingQueue::keep(const Folio_S &record)
{
    QList<Folio_S> listed = records();
    if (std::any_of(listed.cbegin(), listed.cend(),
            [&record](const Folio_S &r) { return UploadQueue::sameSheet(r, record); }))
        return;
    listed.append(record);
    store(listed);
}
