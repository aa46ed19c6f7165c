/*
 * Builds the identity of a pending sheet from its stored record and uses it to find that record
 * again in the stored pending queue. It does so either to remove the record or to decide whether
 * the sheet's own PDF on the device is what the list shows. The identity ignores the record's
 * position, so a removal still hits the right sheet after the list has shifted.
 */
#include "documents/model/PendingEntry.h"

#include "platform/app/Log.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/UploadQueue.h"

#include <QFileInfo>

#include <algorithm>

PendingEntry PendingEntry::of(const Folio_S &record)
{
    return { SheetFileName::fromDateAndTimeTexts(record.Fecha_S, record.Hora_S), record.Empresa_S,
        record.NumSerie_S, record.URL_S };
}

QString PendingEntry::setAsidePdf() const
{
    const QList<Folio_S> queued = UploadQueue::records();
    // A sheet still in the upload queue never has a set-aside PDF, whatever file lies on the
    // device.
    if (std::any_of(queued.cbegin(), queued.cend(), [this](const Folio_S &r) { return matches(r); }))
        return {};
    const std::optional<QString> own = SheetFileName::ownLocalPdf(localPdf);
    return own && QFileInfo(*own).isFile() ? *own : QString();
}

QString PendingEntry::storagePath() const
{
    return sheetStoragePath(company, serial, fileName);
}

bool removePendingEntry(const PendingEntry &entry, qsizetype hintIndex)
{
    const StoredQueue::Contents stored = PendingQueue::read();
    if (stored.state != StoredQueue::State::Readable)
        return false;
    qsizetype index = -1;
    // The hint is checked first. A stale or out-of-range hint falls back to a scan from the start,
    // so among duplicates the first match is removed.
    if (hintIndex >= 0 && hintIndex < stored.records.size() && entry.matches(stored.records.at(hintIndex))) {
        index = hintIndex;
    } else {
        for (qsizetype i = 0; i < stored.records.size(); ++i) {
            if (entry.matches(stored.records.at(i))) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        qCDebug(lcDocs) << "pending list: no stored record for" << entry.fileName << "any more";
        return false;
    }
    return PendingQueue::removeAt(index);
}
