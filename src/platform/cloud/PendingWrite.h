#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace platform::cloud {

// One local write waiting for the backend: values by path relative to `base` ("" is the base node
// itself), already checked and canonical. A setValue is the single entry "".
struct PendingWrite
{
    qint64 id = 0;
    QString base;
    QVariantMap values;

    // The normalized paths this write replaces.
    QStringList paths() const;
    // Stored form, for the queue that survives a restart.
    QByteArray encode() const;
    static std::optional<PendingWrite> decode(qint64 id, const QString &base, const QByteArray &body);
};

} // namespace platform::cloud
