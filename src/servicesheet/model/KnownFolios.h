#pragma once

#include <QString>

#include <optional>

// What this device knows of the folio numbers each technician has used, so that no number is
// handed out twice even when the counter in the hosted database cannot be read or is behind:
//
// - the sheets of the technician still in the upload queue (all of them, not only the last one: a
//   partial synchronisation takes the later ones out and leaves an earlier one behind);
// - the highest number the device itself issued to a sent or kept sheet of the technician.
//
// A counter value the device only read is not remembered: the counter is the administrator's to
// correct (one set by mistake to an absurd value and set back), and a device that remembered the
// mistake would go on numbering from it, or refuse to number at all.
//
// The issued numbers are kept in the user defaults under "FoliosConocidos": one dictionary per user
// identifier with the integer "Emitido" ("Contador", which older versions kept there, is no longer
// read). They outlive a log-out, so a technician who signs in again on the device goes on from
// where the device knows.
//
// A folio's number is read after the technician's prefix (folioNumberOf). A number past
// largestFolioNumber, queued or stored, is no folio the device issued: it is left out, so that
// it neither stops numbering nor makes it repeat, and a stored one is replaced by the next real
// number the device learns.
class KnownFolios
{
public:
    static inline const QString Key = QStringLiteral("FoliosConocidos");

    // A folio given to a sheet that left the preview (sent or kept), made with prefix.
    static void issued(const QString &uid, const QString &folio, const QString &prefix);

    static std::optional<qint64> highestIssued(const QString &uid);
    // The highest folio of the technician's queued sheets (a sheet with no owner counts as theirs),
    // their folios read with the technician's prefix.
    static std::optional<qint64> highestQueued(const QString &uid, const QString &prefix);
    // The higher of the two; nothing when the device knows neither.
    static std::optional<qint64> highestUsed(const QString &uid, const QString &prefix);
};
