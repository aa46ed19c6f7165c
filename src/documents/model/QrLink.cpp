/*
 * Converts a label's link between the stored map of "Empresa" and "SerialNum" texts and the
 * struct. It also builds the single root-relative update that writes both sides of a registration
 * together.
 */
#include "documents/model/QrLink.h"

#include "servicesheet/model/EmpresaKey.h"

std::optional<QrLink> QrLink::fromValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant empresa = map.value(QStringLiteral("Empresa"));
    const QVariant serial = map.value(QStringLiteral("SerialNum"));
    if (empresa.typeId() != QMetaType::QString || serial.typeId() != QMetaType::QString)
        return std::nullopt;
    QrLink link { empresa.toString(), serial.toString() };
    // Empty texts are refused as well, so a link that parses always names both a company and a
    // serial.
    if (link.empresa.isEmpty() || link.serialNum.isEmpty())
        return std::nullopt;
    return link;
}

QVariantMap QrLink::toValue() const
{
    return { { QStringLiteral("Empresa"), empresa }, { QStringLiteral("SerialNum"), serialNum } };
}

QVariantMap QrLink::registration(const QString &codeKey, const QString &empresa, const QString &serialNum)
{
    // A non-empty message from any validator means that value cannot stand in a path. The empty
    // map tells the caller nothing was built.
    if (!validateRecordKey(codeKey).isEmpty() || !validateCompanyName(empresa).isEmpty()
        || !validateSerialNumber(serialNum).isEmpty())
        return {};
    return {
        { QStringLiteral("Servicio/%1/Equipos/%2/QR").arg(empresaKey(empresa), serialNum), codeKey },
        { QStringLiteral("QRDatabase/%1").arg(codeKey), QrLink { empresa, serialNum }.toValue() },
    };
}
