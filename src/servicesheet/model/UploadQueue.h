#pragma once

#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/StoredQueue.h"

#include <QList>
#include <QString>

#include <optional>

// The sheets saved while offline that the synchronisation still has to write and upload: the
// user-defaults value "OfflineDictionary". Absent when nothing waits.
class UploadQueue
{
public:
    static inline const QString Key = QStringLiteral("OfflineDictionary");

    // What the new-sheet gate and the synchronisation prompt test: a value is stored at all.
    static bool isPresent();
    static StoredQueue::Contents read();
    // The queued records; empty when the value is absent or does not decode.
    static QList<Folio_S> records();
    // After the synchronisation. A value that does not decode is set aside, not dropped.
    static void remove();

    // The offline save: the new record goes at the end of the stored array (a new array when none
    // decodes; an undecodable value is set aside first), and the same array is then stored again
    // as the pending list. Returns the array now stored.
    static QList<Folio_S> appendOffline(const Folio_S &record);

    // The decimal digits of the last record's folio, in order; nullopt when no record can be read.
    static std::optional<QString> lastFolioNumber();
};
