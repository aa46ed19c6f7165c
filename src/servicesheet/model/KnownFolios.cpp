/*
 * Keeps, per user identifier, the highest folio number this device issued, in one dictionary under
 * KnownFolios::Key, and combines it with the highest number among the technician's queued sheets.
 * Every read goes through stored, which accepts only a non-negative 64-bit integer no larger than
 * largestFolioNumber. Every write goes through raise, which rewrites the whole dictionary only
 * when the new number is larger. folioNumberOf turns folio text into a number with the
 * technician's prefix, and a folio it cannot read contributes nothing.
 */
#include "servicesheet/model/KnownFolios.h"

#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/FolioNumber.h"
#include "servicesheet/model/UploadQueue.h"

#include <QVariantMap>

namespace {

const QString issuedKey = QStringLiteral("Emitido");

std::optional<qint64> stored(const QString &uid, const QString &which)
{
    const QVariantMap all
        = platform::UserDefaults::standard().dictionary(KnownFolios::Key).value_or(QVariantMap());
    const QVariant entry = all.value(uid);
    // Any other shape for the user's entry (absent, text, list) reads as nothing remembered.
    if (entry.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant value = entry.toMap().value(which);
    // Only a value stored as a 64-bit integer counts; a number saved as another type reads as
    // absent.
    if (value.metaType().id() != QMetaType::LongLong || value.toLongLong() < 0)
        return std::nullopt;
    if (value.toLongLong() > largestFolioNumber) {
        qCWarning(lcSheet) << "remembered folio" << which
                           << "past the bound, left out:" << value.toLongLong();
        return std::nullopt;
    }
    return value.toLongLong();
}

// Keeps the larger of what is stored and value: what the device knows to be used never shrinks.
void raise(const QString &uid, const QString &which, std::optional<qint64> value)
{
    // When nothing valid is stored the comparison is against -1, so 0 is the smallest number
    // recorded and a stored value past the bound is replaced by any valid one. With 41 stored, 42
    // is written and 41 or 7 is not.
    if (uid.isEmpty() || !value || *value < 0 || *value > largestFolioNumber
        || *value <= stored(uid, which).value_or(-1))
        return;
    platform::UserDefaults &store = platform::UserDefaults::standard();
    QVariantMap all = store.dictionary(KnownFolios::Key).value_or(QVariantMap());
    // toMap on a missing or non-map entry gives an empty map, so a malformed entry is replaced by
    // a fresh one holding only this number.
    QVariantMap entry = all.value(uid).toMap();
    entry.insert(which, QVariant::fromValue<qint64>(*value));
    all.insert(uid, entry);
    store.setValue(KnownFolios::Key, all);
}

std::optional<qint64> larger(std::optional<qint64> a, std::optional<qint64> b)
{
    // An absent side does not count: larger(nullopt, 5) is 5, and larger(3, 5) is 5.
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

} // namespace

void KnownFolios::issued(const QString &uid, const QString &folio, const QString &prefix)
{
    raise(uid, issuedKey, folioNumberOf(folio, prefix));
}

std::optional<qint64> KnownFolios::highestIssued(const QString &uid)
{
    return stored(uid, issuedKey);
}

std::optional<qint64> KnownFolios::highestQueued(const QString &uid, const QString &prefix)
{
    // A queued sheet past the bound is refused by the synchronisation and never recorded.
    std::optional<qint64> highest;
    // A record whose folio does not read with this prefix gives nullopt, which leaves highest as
    // it was.
    for (const Folio_S &record : UploadQueue::records()) {
        if (record.belongsTo(uid))
            highest = larger(highest, folioNumberOf(record.FolioDef_S, prefix));
    }
    return highest;
}

std::optional<qint64> KnownFolios::highestUsed(const QString &uid, const QString &prefix)
{
    return larger(highestQueued(uid, prefix), highestIssued(uid));
}
