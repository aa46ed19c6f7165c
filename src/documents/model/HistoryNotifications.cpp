/*
 * Wraps the default notification centre for the history browser. Each post sends a one-entry map
 * holding one text. value checks a received map before handing out its text.
 */
#include "documents/model/HistoryNotifications.h"

#include "platform/app/Log.h"
#include "platform/app/NotificationCenter.h"

namespace {

void post(const QString &name, const QString &key, const QString &value)
{
    platform::NotificationCenter::defaultCenter().post(name, QVariantMap { { key, value } });
}

bool allText(const QVariantMap &userInfo)
{
    // A single value of any other type, such as an integer, makes the whole map unusable, not only
    // that entry.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return false;
    }
    return true;
}

} // namespace

void HistoryNotifications::postCompanyChosen(const QString &companyName)
{
    post(didReceiveData, selectedTextKey, companyName);
}

void HistoryNotifications::postEquipmentChosen(const QString &serialNumber)
{
    post(didReceiveDataMenu, selectedTextKey, serialNumber);
}

void HistoryNotifications::postDocumentChosen(const QString &fileName)
{
    post(didReceiveDataMenu2, fileNameKey, fileName);
}

void HistoryNotifications::observe(QObject *owner, const QString &name, Handler handler)
{
    platform::NotificationCenter::defaultCenter().addObserver(owner, name, std::move(handler));
}

std::optional<QString> HistoryNotifications::value(
    const QVariantMap &userInfo, const QString &key, Report report)
{
    // The type check comes before the key lookup, so a map that holds the key alongside some
    // non-text entry still gives nothing.
    if (userInfo.isEmpty() || !allText(userInfo)) {
        if (report == Report::Print)
            qCDebug(lcDocs).noquote() << "wrong userInfo type";
        return std::nullopt;
    }
    const auto it = userInfo.constFind(key);
    if (it == userInfo.cend()) {
        if (report == Report::Print)
            qCDebug(lcDocs).noquote() << "no value for key\n";
        return std::nullopt;
    }
    // Every value is already known to be a string, so toString returns it unchanged.
    return it.value().toString();
}
