#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace platform::cloud {

// The value of one database node at the moment it was read. Leaves are text, Boolean or number;
// an inner node is a map; an absent node does not exist. The typed getters answer a neutral value
// (empty text, false, 0, empty map) when the node holds another type, so callers test the type
// first where it matters.
class DataSnapshot
{
public:
    DataSnapshot() = default;
    DataSnapshot(const QString &key, const QVariant &value);

    bool exists() const { return value_.isValid(); }
    // The node's last key; empty for the root.
    QString key() const { return key_; }
    QVariant value() const { return value_; }

    bool isString() const;
    bool isBool() const;
    bool isNumber() const;
    bool isMap() const;
    QString toString() const;
    bool toBool() const;
    double number() const;
    QVariantMap toMap() const;

    // relativePath is "/"-separated (empty segments ignored); an invalid one has no child.
    bool hasChild(const QString &relativePath) const;
    DataSnapshot childSnapshot(const QString &relativePath) const;
    // Children in the database's documented order (integer keys by value, then by bytes).
    QList<DataSnapshot> children() const;
    QStringList childKeys() const;
    int childrenCount() const;

private:
    QString key_;
    QVariant value_;
};

using SnapshotCallback = std::function<void(const DataSnapshot &)>;

} // namespace platform::cloud
