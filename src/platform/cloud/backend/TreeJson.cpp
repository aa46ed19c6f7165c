/*
 * Converts tree values to and from JSON. Maps become objects, an invalid variant becomes null, and
 * Bool, LongLong and Double keep their JSON types. Text goes through a one-element array in both
 * directions, so a bare scalar can be read and written. Values read back pass through
 * TreeValue::canonical.
 */
#include "platform/cloud/backend/TreeJson.h"

#include "platform/cloud/backend/TreeValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariantMap>

namespace platform::cloud {

QJsonValue TreeJson::toJson(const QVariant &value)
{
    if (!value.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QJsonObject obj;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            obj.insert(it.key(), toJson(it.value()));
        return obj;
    }
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    default:
        // Any other type, a plain int included, is written as its text.
        return value.toString();
    }
}

bool TreeJson::fromJson(const QJsonValue &json, QVariant *out, QString *error)
{
    return TreeValue::canonical(json.toVariant(), out, error);
}

QByteArray TreeJson::toText(const QVariant &value, bool indented)
{
    // Wrapped in an array because a document cannot hold a bare scalar.
    QJsonArray wrap;
    wrap.append(toJson(value));
    QByteArray text = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    // Strips the brackets the compact array adds: the value 3 gives "[3]", then "3".
    text = text.mid(1, text.size() - 2);
    // Only maps are rendered again with indentation; scalars keep the compact text.
    if (indented && value.typeId() == QMetaType::QVariantMap)
        text = QJsonDocument(toJson(value).toObject()).toJson(QJsonDocument::Indented).trimmed();
    return text;
}

bool TreeJson::fromText(const QByteArray &text, QVariant *out, QString *error)
{
    *out = QVariant();
    QJsonParseError parseError;
    // Wrapping in brackets lets a bare scalar such as "true" parse, and the size check refuses
    // input like "1,2", which would parse as two elements.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text + "\n]", &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        if (error) {
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("invalid JSON: %1").arg(parseError.errorString())
                : QStringLiteral("invalid JSON: expected one value");
        }
        return false;
    }
    return fromJson(doc.array().at(0), out, error);
}

} // namespace platform::cloud
