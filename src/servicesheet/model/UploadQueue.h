#pragma once

#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/StoredQueue.h"

#include <QList>
#include <QString>

#include <utility>

// The sheets saved while offline that the synchronisation still has to write and upload: the
// user-defaults value "OfflineDictionary". Absent when nothing waits.
class UploadQueue
{
public:
    static inline const QString Key = QStringLiteral("OfflineDictionary");

    // What the new-sheet gate and the synchronisation prompt test: a value is stored at all.
    static bool isPresent();
    // What the new-sheet gate tests: a value is stored that may hold sheets of the technician uid
    // to synchronise first. Only other technicians' sheets hold nobody back: they wait for their
    // own technician.
    static bool holdsSheetsOf(const QString &uid);
    static StoredQueue::Contents read();
    // The queued records; empty when the value is absent or does not decode.
    static QList<Folio_S> records();
    // After the synchronisation. A value that does not decode is set aside, not dropped.
    static void remove();

    // The offline save: the new record goes at the end of the stored array (a new array when none
    // decodes; an undecodable value is set aside first), and at the end of the pending list, which
    // otherwise stays as the technician left it. Returns the upload queue now stored. When the
    // queue could not be stored so that it reads back, nothing is changed, the queue as it was is
    // returned and *error says why, in Spanish, for the technician.
    static QList<Folio_S> appendOffline(const Folio_S &record, QString *error = nullptr);

    // A sheet is known by its file name and folio: two sheets of one minute share a name, and a
    // folio alone can repeat across technicians' prefixes being changed.
    static bool sameSheet(const Folio_S &a, const Folio_S &b);
    // What sameSheet compares: file name and folio.
    using Identity = std::pair<QString, QString>;
    static Identity identity(const Folio_S &record);
    // Takes one record of each of these sheets out of the queue as it is stored now (records saved
    // meanwhile stay), and the value with it when nothing is left. Returns how many were found; a
    // stored queue that does not decode is left alone.
    static int removeSent(const QList<Folio_S> &records);
};
