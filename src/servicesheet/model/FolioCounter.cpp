#include "servicesheet/model/FolioCounter.h"

#include "servicesheet/model/FolioNumber.h"
#include "technician/UserRecord.h"

#include <cmath>

using platform::cloud::DatabaseReference;

DatabaseReference FolioCounter::reference(const QString &uid)
{
    return UserRecord::child(uid, UserRecord::folioKey);
}

DatabaseReference FolioCounter::reference(const DatabaseReference &root, const QString &uid)
{
    return UserRecord::reference(root, uid).child(UserRecord::folioKey);
}

void FolioCounter::store(const DatabaseReference &root, const QString &uid, const QString &number,
    platform::cloud::Completion completion, QObject *context)
{
    // Never a plain write: a device that numbered fewer sheets must not move the counter back.
    platform::cloud::TransactionCompletion done;
    if (completion)
        done
            = [completion](const platform::cloud::CloudError &error, const QVariant &) { completion(error); };
    // Text that holds no counter stores nothing new: it counts as 0, below any counter.
    advance(root, uid, folioCounterValue(number).value_or(-1), std::move(done), context);
}

std::optional<qint64> FolioCounter::storedValue(const QVariant &stored)
{
    // The application writes text, but other tools write the counter as a number: 41 and 41.0 are
    // the counter 41, never 0, or the next send would write "1" over it. A fraction counts as the
    // whole number below it, so the next folio is still above the stored value. What holds no
    // counter at all (a Boolean, a map, a negative number) counts as 0; a number past the bound, in
    // any form, is refused.
    switch (stored.metaType().id()) {
    case QMetaType::QString:
        return folioCounterValue(stored.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return folioCounterNumber(stored.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong n = stored.toULongLong();
        return n > qulonglong(largestFolioNumber) ? std::nullopt : folioCounterNumber(qint64(n));
    }
    case QMetaType::Double: {
        // Compared before converting: a double past the bound is refused, one that is not a number
        // (or a negative one) is no counter.
        const double d = stored.toDouble();
        if (std::isnan(d) || d < 0)
            return 0;
        if (d >= double(largestFolioNumber) + 1)
            return std::nullopt;
        return folioCounterNumber(qint64(std::floor(d)));
    }
    default:
        return 0;
    }
}

void FolioCounter::advance(const DatabaseReference &root, const QString &uid, qint64 number,
    platform::cloud::TransactionCompletion completion, QObject *context)
{
    reference(root, uid).runTransaction(
        [number](const QVariant &current) -> std::optional<QVariant> {
            // A counter past the bound is left for whoever mends it: any number written over it
            // would move it back.
            const std::optional<qint64> stored = storedValue(current);
            if (number < 0 || number > largestFolioNumber || !stored || number <= *stored)
                return std::nullopt;
            return QVariant(QString::number(number));
        },
        std::move(completion), context);
}
