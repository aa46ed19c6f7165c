#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace platform {

// One code found in a camera frame. A code whose content is not text has no string value.
struct MachineReadableCode
{
    static inline const QString typeQR = QStringLiteral("org.iso.QRCode");

    QString type;
    std::optional<QString> stringValue;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::MachineReadableCode)
