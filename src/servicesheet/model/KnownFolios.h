#pragma once

#include <QString>

#include <optional>

// What this device knows of the folio numbers each technician has used, so that no number is
// handed out twice even when the counter in the hosted database cannot be read or is behind:
//
// - the sheets of the technician still in the upload queue (all of them, not only the last one: a
//   partial synchronisation takes the later ones out and leaves an earlier one behind);
// - the highest counter value the device read or stored for the technician;
// - the highest number the device itself issued to a sent or kept sheet of the technician.
//
// The last two are kept in the user defaults under "FoliosConocidos": one dictionary per user
// identifier with the integers "Contador" and "Emitido". They outlive a log-out, so a technician who
// signs in again on the device goes on from where the device knows.
class KnownFolios
{
public:
    static inline const QString Key = QStringLiteral("FoliosConocidos");

    // A value of the counter, read or stored, in any stored form (FolioCounter::storedValue).
    static void counterRead(const QString &uid, qint64 value);
    // A folio given to a sheet that left the preview (sent or kept): its decimal digits count.
    static void issued(const QString &uid, const QString &folio);

    static std::optional<qint64> highestCounterRead(const QString &uid);
    static std::optional<qint64> highestIssued(const QString &uid);
    // The highest folio of the technician's queued sheets (a sheet with no owner counts as theirs).
    static std::optional<qint64> highestQueued(const QString &uid);
    // The highest of the three; nothing when the device knows none of them.
    static std::optional<qint64> highestUsed(const QString &uid);

    // The folio number of a folio text: its decimal digits, in order (0 when there are none).
    static qint64 numberOf(const QString &folio);
};
