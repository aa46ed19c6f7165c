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
    reference(root, uid).setValue(number, std::move(completion), context);
}

std::optional<QString> FolioCounter::syncValue()
{
    const std::optional<QString> digits = UploadQueue::lastFolioNumber();
    if (!digits)
        return std::nullopt;
    return QString::number(queuedFolioValue(*digits));
}
