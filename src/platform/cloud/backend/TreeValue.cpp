/*
 * Brings any value a caller hands in to one canonical tree form and then inspects that form.
 * canonical turns strings, booleans, integers and doubles into QString, bool, qint64 or double
 * leaves, and folds hashes, lists and JSON into QVariantMaps whose keys pass TreePath::keyProblem,
 * dropping absent children and empty maps. isLeaf, isMap, at and equal then read that form, and
 * equal compares by type and value, so it is only meaningful when both sides went through
 * canonical.
 */
#include "platform/cloud/backend/TreeValue.h"

#include "platform/cloud/backend/TreePath.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace platform::cloud {

namespace {

// Doubles that hold a whole number become integers, so that 3 and 3.0 are one value.
constexpr double integralLimit = 9007199254740992.0; // 2^53

// Reports a failure through the optional error text and returns false, so callers can write return
// fail(...).
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Checks every key before recursing and stops at the first bad key or child, leaving *out as the
// caller cleared it. Children that come out invalid are left out, and a map left empty becomes
// invalid, so {"a": {}} removes the node instead of storing it.
bool canonicalMapEntries(const QVariantMap &in, QVariant *out, QString *error)
{
    QVariantMap result;
    for (auto it = in.cbegin(); it != in.cend(); ++it) {
        const QString problem = TreePath::keyProblem(it.key());
        if (!problem.isEmpty())
            return fail(error, problem);
        QVariant child;
        if (!TreeValue::canonical(it.value(), &child, error))
            return false;
        if (child.isValid())
            result.insert(it.key(), child);
    }
    *out = result.isEmpty() ? QVariant() : QVariant(result);
    return true;
}

} // namespace

// *out is cleared first, so after any failure it is invalid.
bool TreeValue::canonical(const QVariant &in, QVariant *out, QString *error)
{
    *out = QVariant();
    // A null string is kept as a string leaf; other null values count as absent.
    if (!in.isValid() || (in.isNull() && in.typeId() != QMetaType::QString))
        return true;
    switch (in.typeId()) {
    case QMetaType::QString:
        *out = in.toString();
        return true;
    case QMetaType::Bool:
        *out = in.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        *out = in.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = in.toULongLong();
        // Values above qint64's maximum, such as 2^63, are refused rather than wrapped.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return fail(error, QStringLiteral("number out of range"));
        *out = qint64(u);
        return true;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double v = in.toDouble();
        if (!std::isfinite(v))
            return fail(error, QStringLiteral("number is not finite"));
        // For example, 3.0 becomes qint64 3, 2.5 stays a double, and 1e20 stays a double because
        // beyond 2^53 a double cannot hold every integer exactly.
        if (v == std::trunc(v) && std::fabs(v) <= integralLimit)
            *out = qint64(v);
        else
            *out = v;
        return true;
    }
    case QMetaType::QVariantMap:
        return canonicalMapEntries(in.toMap(), out, error);
    // Copied into a QVariantMap so the keys come out sorted, as they would for a map.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = in.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return canonicalMapEntries(map, out, error);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = in.toList();
        QVariantMap map;
        // List items become children keyed by their index, so ["x","y"] becomes {"0":"x","1":"y"}.
        for (qsizetype i = 0; i < list.size(); ++i)
            map.insert(QString::number(i), list.at(i));
        return canonicalMapEntries(map, out, error);
    }
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        // Converted to Qt's variant form and run through canonical again, so JSON input follows
        // the same rules.
        return canonical(in.toJsonValue().toVariant(), out, error);
    default:
        return fail(
            error, QStringLiteral("unsupported value type %1").arg(QString::fromLatin1(in.typeName())));
    }
}

bool TreeValue::isLeaf(const QVariant &v)
{
    return v.isValid() && v.typeId() != QMetaType::QVariantMap;
}

bool TreeValue::isMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

QVariant TreeValue::at(const QVariant &root, const QStringList &keys)
{
    QVariant node = root;
    for (const QString &key : keys) {
        // Reaching a leaf or an absent node before the last key means the path does not exist. An
        // empty key list returns root itself.
        if (!isMap(node))
            return {};
        node = node.toMap().value(key);
    }
    return node;
}

bool TreeValue::equal(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // The types must match, so qint64 3 and double 3.0 differ unless both were canonicalized.
    if (a.typeId() != b.typeId())
        return false;
    if (isMap(a)) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // Both maps are sorted by key and have the same size, so walking them side by side pairs
        // up matching keys.
        for (auto ia = ma.cbegin(), ib = mb.cbegin(); ia != ma.cend(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !equal(ia.value(), ib.value()))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace platform::cloud
