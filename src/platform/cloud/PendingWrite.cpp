#include "platform/cloud/PendingWrite.h"

#include "platform/cloud/backend/TreeJson.h"
#include "platform/cloud/backend/TreePath.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform::cloud {

QStringList PendingWrite::paths() const
{
    QStringList list;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        list.append(TreePath::append(base, it.key()));
    return list;
}

QByteArray PendingWrite::encode() const
{
    // Relative paths hold "/", which is no key, so the entries are kept as one JSON object whose
    // member names are the paths and whose members are tree values.
    QJsonObject obj;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        obj.insert(it.key(), TreeJson::toJson(it.value()));
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

std::optional<PendingWrite> PendingWrite::decode(qint64 id, const QString &base, const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject() || !TreePath::normalize(base))
        return std::nullopt;
    PendingWrite write { id, base, {} };
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!TreePath::split(it.key()))
            return std::nullopt;
        QVariant v;
        if (!TreeJson::fromJson(it.value(), &v))
            return std::nullopt;
        write.values.insert(it.key(), v);
    }
    return write;
}

} // namespace platform::cloud
