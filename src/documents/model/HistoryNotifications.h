#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// How the history browser's picker and pages tell each other what was chosen, without holding
// references to one another: three notifications on the default centre, each carrying one text.
//
//   HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu,
//       [this](const QVariantMap &info) {
//           if (auto serial = HistoryNotifications::value(info, HistoryNotifications::selectedTextKey,
//                   HistoryNotifications::Report::Print))
//               ...
//       });
//   HistoryNotifications::postEquipmentChosen(serial);
//
// Delivery is synchronous, inside the post, to every observer; an observer ends with its owner.
class HistoryNotifications
{
public:
    // A company was chosen in the browser's picker: "SelectedText" holds its name as listed
    // (the database key with every ":" turned back into ".").
    static inline const QString didReceiveData = QStringLiteral("didReceiveData");
    // An equipment was chosen: "SelectedText" holds its serial number.
    static inline const QString didReceiveDataMenu = QStringLiteral("didReceiveDataMenu");
    // A service document was chosen: "FileName" holds its sheet file name.
    static inline const QString didReceiveDataMenu2 = QStringLiteral("didReceiveDataMenu2");

    static inline const QString selectedTextKey = QStringLiteral("SelectedText");
    static inline const QString fileNameKey = QStringLiteral("FileName");

    static void postCompanyChosen(const QString &companyName);
    static void postEquipmentChosen(const QString &serialNumber);
    static void postDocumentChosen(const QString &fileName);

    using Handler = std::function<void(const QVariantMap &userInfo)>;
    static void observe(QObject *owner, const QString &name, Handler handler);

    // Whether a payload that cannot be used is written to the debug console: the equipment and
    // document pages say why ("wrong userInfo type", "no value for key"), the viewer stays quiet.
    enum class Report { Quiet, Print };

    // The text under key. A payload that is empty or holds anything but text counts as absent;
    // an absent payload or key gives nothing.
    static std::optional<QString> value(const QVariantMap &userInfo, const QString &key, Report report);
};
