#include "servicesheet/model/FolioCounter.h"

#include "servicesheet/model/FolioNumber.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/UserRecord.h"

#include <cmath>
#include <limits>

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
    advance(root, uid, folioCounterValue(number), std::move(done), context);
}

qint64 FolioCounter::storedValue(const QVariant &stored)
{
    // The application writes text, but other tools write the counter as a number: 41 and 41.0 are
    // the counter 41, never 0, or the next send would write "1" over it. A fraction counts as the
    // whole number below it, so the next folio is still above the stored value. What holds no
    // counter at all (a Boolean, a map, a negative or too large number) counts as 0.
    switch (stored.metaType().id()) {
    case QMetaType::QString:
        return folioCounterValue(stored.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return folioCounterNumber(stored.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong n = stored.toULongLong();
        return n > qulonglong(std::numeric_limits<qint64>::max()) ? 0 : folioCounterNumber(qint64(n));
    }
    case QMetaType::Double: {
        // Compared before converting: a double beyond the integers (or not a number) is no counter.
        const double d = stored.toDouble();
        if (!(d >= 0 && d < 9.0e18))
            return 0;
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
            if (number <= storedValue(current))
                return std::nullopt;
            return QVariant(QString::number(number));
        },
        std::move(completion), context);
}

std::optional<QString> FolioCounter::syncValue()
{
    const std::optional<QString> digits = UploadQueue::lastFolioNumber();
    if (!digits)
        return std::nullopt;
    return QString::number(queuedFolioValue(*digits));
}
