#pragma once

#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/StoredQueue.h"

#include <QList>
#include <QString>

// The documents still to hand over: the user-defaults value "OfflinePend". Each offline save
// appends its sheet; the pending list and the document viewer shorten it.
class PendingQueue
{
public:
    static inline const QString Key = QStringLiteral("OfflinePend");

    static StoredQueue::Contents read();
    // The listed records; empty when the value is absent or does not decode.
    static QList<Folio_S> records();
    static void store(const QList<Folio_S> &records);
    // Removes the record at `index`. False, and nothing changed, when the index is out of range or
    // the stored value does not decode.
    static bool removeAt(qsizetype index);
    // Makes sure the sheets are listed (UploadQueue::sameSheet), appending those that are not, in
    // their order; a stored value that does not decode is set aside first, as by every write. The
    // list is read and written once, however many sheets. False, and the list as it was, when it
    // could not be stored: the caller keeps the sheets where they are.
    [[nodiscard]] static bool keep(const QList<Folio_S> &records);
};
