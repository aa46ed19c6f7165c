#include "servicesheet/model/UploadQueue.h"

#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"

bool UploadQueue::isPresent()
{
    return platform::UserDefaults::standard().contains(Key);
}

StoredQueue::Contents UploadQueue::read()
{
    return StoredQueue::read(Key);
}

QList<Folio_S> UploadQueue::records()
{
    return read().records;
}

void UploadQueue::remove()
{
    StoredQueue::remove(Key);
}

QList<Folio_S> UploadQueue::appendOffline(const Folio_S &record)
{
    const StoredQueue::Contents current = read();
    QList<Folio_S> queue;
    if (current.state == StoredQueue::State::Readable)
        queue = current.records;
    else
        qCDebug(lcSheet) << "nada";
    queue.append(record);
    for (const Folio_S &r : queue)
        qCDebug(lcSheet) << r.Filename << r.FolioDef_S << r.Empresa_S << r.NumSerie_S;
    StoredQueue::write(Key, queue);
    // The pending list is replaced by the upload queue's content, not appended to separately.
    PendingQueue::store(queue);
    return queue;
}

std::optional<QString> UploadQueue::lastFolioNumber()
{
    const QList<Folio_S> queue = records();
    if (queue.isEmpty())
        return std::nullopt;
    QString digits;
    for (QChar c : queue.last().FolioDef_S) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}
