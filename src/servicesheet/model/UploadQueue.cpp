#include "servicesheet/model/UploadQueue.h"

#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"

#include <QHash>

#include <algorithm>

bool UploadQueue::isPresent()
{
    return platform::UserDefaults::standard().contains(Key);
}

bool UploadQueue::holdsSheetsOf(const QString &uid)
{
    const StoredQueue::Contents queue = read();
    if (queue.state != StoredQueue::State::Readable || queue.records.isEmpty())
        return queue.state != StoredQueue::State::Absent;
    return std::any_of(queue.records.cbegin(), queue.records.cend(),
        [&uid](const Folio_S &record) { return record.belongsTo(uid); });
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

QList<Folio_S> UploadQueue::appendOffline(const Folio_S &record, QString *error)
{
    const StoredQueue::Contents current = read();
    QList<Folio_S> queue;
    if (current.state == StoredQueue::State::Readable)
        queue = current.records;
    else
        qCDebug(lcSheet) << "nada";
    queue.append(record);
    // One line for the queue, however long it is: a line per record would cost the log as much as
    // the queue itself at every save.
    qCDebug(lcSheet) << "upload queue:" << queue.size() << "sheets, the last" << record.Filename
                     << record.FolioDef_S << record.Empresa_S << record.NumSerie_S;
    if (!StoredQueue::write(Key, queue, nullptr, current.state)) {
        queue.removeLast();
        if (error)
            *error = QStringLiteral("No se pudo guardar la hoja de servicio en el dispositivo: ya hay %1 "
                                    "hojas guardadas sin sincronizar. Sincroniza las hojas guardadas e "
                                    "inténtalo de nuevo.")
                         .arg(queue.size());
        return queue;
    }
    // The pending list has its own life (the technician deletes from it, the synchronisation
    // leaves it alone): the new sheet joins it, nothing else about it changes.
    const StoredQueue::Contents pending = PendingQueue::read();
    QList<Folio_S> listed;
    if (pending.state == StoredQueue::State::Readable)
        listed = pending.records;
    listed.append(record);
    StoredQueue::write(PendingQueue::Key, listed, nullptr, pending.state);
    return queue;
}

bool UploadQueue::sameSheet(const Folio_S &a, const Folio_S &b)
{
    return identity(a) == identity(b);
}

UploadQueue::Identity UploadQueue::identity(const Folio_S &record)
{
    return { record.Filename, record.FolioDef_S };
}

int UploadQueue::removeSent(const QList<Folio_S> &records)
{
    StoredQueue::Contents current = read();
    if (current.state != StoredQueue::State::Readable)
        return 0;
    // One pass over the queue, whatever stays in front: how many of each sheet are to go, then the
    // first records of each that are stored.
    QHash<Identity, int> toGo;
    for (const Folio_S &record : records)
        ++toGo[identity(record)];
    QList<Folio_S> kept;
    kept.reserve(current.records.size());
    int found = 0;
    for (const Folio_S &record : std::as_const(current.records)) {
        const auto it = toGo.find(identity(record));
        if (it != toGo.end() && *it > 0) {
            --*it;
            ++found;
        } else {
            kept.append(record);
        }
    }
    if (found == 0)
        return 0;
    if (kept.isEmpty())
        StoredQueue::remove(Key);
    else
        StoredQueue::write(Key, kept, nullptr, current.state);
    return found;
}
