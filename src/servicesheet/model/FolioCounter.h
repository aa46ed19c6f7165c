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

    // Stores number (decimal text, as nextFolio gives it) as the counter, by the rule
    // of advance(): the counter keeps the larger value. The completion fires once the database has
    // taken it.
    static void store(const platform::cloud::DatabaseReference &root, const QString &uid,
        const QString &number, platform::cloud::Completion completion = {}, QObject *context = nullptr);

    // Advances the counter to `number` unless it already holds as much or more: the larger of the
    // two is stored, in one step on the backend, so two devices of one technician never move it
    // back. A stored value that is not a counter (see folioCounterValue) counts as 0; one past
    // largestFolioNumber is left as it is (numbering refuses it until it is mended), and a number
    // past the bound is never stored. Waits for the connection while offline; the completion gets
    // the counter as stored afterwards.
    static void advance(const platform::cloud::DatabaseReference &root, const QString &uid, qint64 number,
        platform::cloud::TransactionCompletion completion = {}, QObject *context = nullptr);
    // The number a stored counter value stands for (0 for anything but a counter); nothing for a
    // counter past largestFolioNumber.
    static std::optional<qint64> storedValue(const QVariant &stored);
};
