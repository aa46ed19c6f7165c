#pragma once

#include "servicesheet/model/Folio_S.h"

#include <QString>

// A sheet of the pending list ("OfflinePend") by what makes it that sheet: its file name, its
// company and its serial number, which together give the one place its PDF is stored. The list and
// the viewer remove entries by this identity, re-reading the stored list each time, so a row whose
// position has moved (an entry removed elsewhere meanwhile) never takes another sheet with it.
struct PendingEntry
{
    QString fileName; // rebuilt from the record's date and time, as the stored PDF is named
    QString company; // Empresa_S as typed
    QString serial; // NumSerie_S
    // Where the record says its PDF lies on the device (URL_S); not part of the identity.
    QString localPdf;

    static PendingEntry of(const Folio_S &record);
    bool isEmpty() const { return fileName.isEmpty() && company.isEmpty() && serial.isEmpty(); }
    bool matches(const Folio_S &record) const { return *this == of(record); }
    bool operator==(const PendingEntry &other) const
    {
        return fileName == other.fileName && company == other.company && serial == other.serial;
    }
    // A sheet the synchronisation set out of the upload queue (the hosted services refuse it) is
    // never stored: its own PDF on the device, when there is one, is what the list can show and
    // share. Empty for a sheet still queued, or when no such file is there.
    QString setAsidePdf() const;

    // Where its PDF lies in the file store: company as typed, "/", serial, "/", file name.
    QString storagePath() const;
};

// Removes the stored record with this identity: the one at hintIndex when it still matches,
// else the first that does. False, with nothing changed, when no stored record matches or the
// stored list cannot be read.
bool removePendingEntry(const PendingEntry &entry, qsizetype hintIndex = -1);
