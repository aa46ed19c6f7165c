#pragma once

#include "platform/cloud/DatabaseReference.h"

#include <QObject>
#include <QString>

#include <optional>

// The technician's folio counter, "Users/<uid>/Folio": the last running number used, as decimal
// text. The preview only observes it; the online send and the synchronisation advance it.
class FolioCounter
{
public:
    // The counter below root (the application's database root when root is not given). An empty or
    // malformed identifier gives an invalid reference, never another node.
    static platform::cloud::DatabaseReference reference(const QString &uid);
    static platform::cloud::DatabaseReference reference(
        const platform::cloud::DatabaseReference &root, const QString &uid);

    // Stores number (decimal text, as nextFolio or syncValue() give it) as the counter. The
    // completion fires once the database has the write.
    static void store(const platform::cloud::DatabaseReference &root, const QString &uid,
        const QString &number, platform::cloud::Completion completion = {}, QObject *context = nullptr);

    // What the synchronisation stores after sending the queue: the digits of the last queued
    // sheet's folio as a decimal number without leading zeros ("JP0007" gives "7", no digits give
    // "0"); nothing when no queued sheet can be read.
    static std::optional<QString> syncValue();
};
