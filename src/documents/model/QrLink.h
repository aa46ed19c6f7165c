#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The tie of a QR label to one equipment: "/QRDatabase/<code key>" holds the company's name as
// shown ("." kept) and the equipment's serial number, and the equipment's "QR" holds the code key
// it was last given. Keys come from qrCodeKey().
struct QrLink
{
    QString empresa;
    QString serialNum;

    // A link value as stored; nothing when it is not a map with both texts.
    static std::optional<QrLink> fromValue(const QVariant &value);
    QVariantMap toValue() const;

    // The one update, relative to the database root, that ties codeKey to the equipment: the
    // equipment's "QR" and the label's link together, so neither is ever written without the
    // other. Empty when a name, serial number or key cannot be a database key.
    static QVariantMap registration(const QString &codeKey, const QString &empresa, const QString &serialNum);
};
