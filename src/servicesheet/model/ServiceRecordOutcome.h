#pragma once

#include "platform/cloud/CloudError.h"
#include "servicesheet/model/ServiceRecordWrite.h"

#include <QString>

#include <optional>

// How the recording of one sheet ended.
struct ServiceRecordOutcome
{
    QString folio; // the sheet's folio, to tell outcomes apart
    // The write that was made; absent when none was (a refused key, a failed read, no user).
    std::optional<ServiceRecordWrite> write;
    // None on success. InvalidPath for a company name, serial number or folio that cannot be a key;
    // Conflict when another technician's entry, or another sheet's, holds the folio on this
    // equipment; otherwise what the database answered (a failed read or write, Unavailable,
    // Cancelled).
    platform::cloud::CloudError error;
    // For the technician, in Spanish; empty on success.
    QString message;

    bool ok() const { return !error.isError(); }
};
