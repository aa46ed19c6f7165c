#include "servicesheet/model/UploadQueue.h"

#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"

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
    for (const Folio_S &r : queue)
        qCDebug(lcSheet) << r.Filename << r.FolioDef_S << r.Empresa_S << r.NumSerie_S;
    if (!StoredQueue::write(Key, queue)) {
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
    PendingQueue::store(listed);
    return queue;
}

bool UploadQueue::sameSheet(const Folio_S &a, const Folio_S &b)
{
    return a.Filename == b.Filename && a.FolioDef_S == b.FolioDef_S;
}

int UploadQueue::removeSent(const QList<Folio_S> &records)
{
    StoredQueue::Contents current = read();
    if (current.state != StoredQueue::State::Readable)
        return 0;
    int found = 0;
    for (const Folio_S &record : records) {
        for (qsizetype i = 0; i < current.records.size(); ++i) {
            if (sameSheet(current.records.at(i), record)) {
                current.records.removeAt(i);
                ++found;
                break;
            }
        }
    }
    if (found == 0)
        return 0;
    if (current.records.isEmpty())
        StoredQueue::remove(Key);
    else
        StoredQueue::write(Key, current.records);
    return found;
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
