#include "servicesheet/model/FolioCounter.h"

#include "servicesheet/model/FolioNumber.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/UserRecord.h"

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
    // The numbering reads only text; a counter of another kind is treated alike here, so the
    // two never disagree about what the next folio is.
    if (stored.metaType().id() != QMetaType::QString)
        return 0;
    return folioCounterValue(stored.toString());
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
