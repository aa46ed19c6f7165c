#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace platform::cloud {

// JSON form of tree values: maps are objects, leaves are strings, Booleans and numbers; an absent
// value is null. Text may be a bare scalar ("\"x\"", "true", "3") as well as an object.
class TreeJson
{
public:
    static QJsonValue toJson(const QVariant &value);
    // The canonical tree value of a JSON value (null: absent). Invalid keys or values give false.
    static bool fromJson(const QJsonValue &json, QVariant *out, QString *error = nullptr);

    static QByteArray toText(const QVariant &value, bool indented = true);
    static bool fromText(const QByteArray &text, QVariant *out, QString *error = nullptr);
};

} // namespace platform::cloud
