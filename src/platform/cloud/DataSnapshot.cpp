/*
 * Wraps a key and a QVariant. Each type test compares the variant's type id, and each typed getter
 * returns its neutral value unless its test passes. A child is reached by splitting the relative
 * path with TreePath and descending into the value with TreeValue::at. Children and their keys
 * come out in ChildOrder's sort.
 */
#include "platform/cloud/DataSnapshot.h"

#include "platform/cloud/backend/ChildOrder.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/cloud/backend/TreeValue.h"

namespace platform::cloud {

DataSnapshot::DataSnapshot(const QString &key, const QVariant &value)
    : key_(key)
    , value_(value)
{ }

bool DataSnapshot::isString() const
{
    return value_.typeId() == QMetaType::QString;
}

bool DataSnapshot::isBool() const
{
    return value_.typeId() == QMetaType::Bool;
}

bool DataSnapshot::isNumber() const
{
    // Only LongLong and Double count as numbers; an int-typed variant or a numeric string does
    // not.
    return value_.typeId() == QMetaType::LongLong || value_.typeId() == QMetaType::Double;
}

bool DataSnapshot::isMap() const
{
    return TreeValue::isMap(value_);
}

QString DataSnapshot::toString() const
{
    return isString() ? value_.toString() : QString();
}

bool DataSnapshot::toBool() const
{
    // False both for a stored false and for any value that is not a Boolean.
    return isBool() && value_.toBool();
}

double DataSnapshot::number() const
{
    return isNumber() ? value_.toDouble() : 0.0;
}

QVariantMap DataSnapshot::toMap() const
{
    return isMap() ? value_.toMap() : QVariantMap();
}

bool DataSnapshot::hasChild(const QString &relativePath) const
{
    return childSnapshot(relativePath).exists();
}

DataSnapshot DataSnapshot::childSnapshot(const QString &relativePath) const
{
    // An invalid path gives a default snapshot that does not exist; an empty key list, as from ""
    // or "/", gives this snapshot with its own key.
    const auto keys = TreePath::split(relativePath);
    if (!keys)
        return {};
    if (keys->isEmpty())
        return *this;
    // The child keeps only its last key: "a/b" yields a snapshot keyed "b".
    return DataSnapshot(keys->last(), TreeValue::at(value_, *keys));
}

QStringList DataSnapshot::childKeys() const
{
    return ChildOrder::sorted(toMap().keys());
}

QList<DataSnapshot> DataSnapshot::children() const
{
    const QVariantMap map = toMap();
    QList<DataSnapshot> list;
    // Each child is built from the map in the sorted key order.
    for (const QString &key : childKeys())
        list.append(DataSnapshot(key, map.value(key)));
    return list;
}

int DataSnapshot::childrenCount() const
{
    return int(toMap().size());
}

} // namespace platform::cloud
