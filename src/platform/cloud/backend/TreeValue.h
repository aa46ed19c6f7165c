#pragma once

#include <QString>
#include <QVariant>

namespace platform::cloud {

// The value model of the hosted tree. Leaves are text (QString), Boolean (bool) or number (qint64
// when integral, double otherwise); inner nodes are QVariantMap. A node with no children does not
// exist, so empty maps vanish and an invalid QVariant means "absent" (writing it deletes).
class TreeValue
{
public:
    // Brings an incoming value into the model: maps (QVariantMap, QVariantHash), lists (keyed
    // "0", "1", ...), text, Booleans and numbers are accepted; empty maps and nulls are dropped.
    // Returns false (and *error) for anything else: a bad key inside a map, a non-finite number,
    // binary data, dates... Nothing half-converted is returned then.
    static bool canonical(const QVariant &in, QVariant *out, QString *error = nullptr);

    static bool isLeaf(const QVariant &v);
    static bool isMap(const QVariant &v);
    // The value at a relative path inside a value tree (invalid when absent).
    static QVariant at(const QVariant &root, const QStringList &keys);
    // Exact equality of two canonical values (1 and 1.0 are not told apart, as canonical()
    // already makes both integral).
    static bool equal(const QVariant &a, const QVariant &b);
};

} // namespace platform::cloud
