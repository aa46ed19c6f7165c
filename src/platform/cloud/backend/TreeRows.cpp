/*
 * Turns tree values into rows of one leaf each and back again. flatten and store take a value down
 * to paths, kinds and SQL values. load and Builder take rows back to a nested map keyed by path
 * segments. below bounds the rows of one subtree.
 */
#include "platform/cloud/backend/TreeRows.h"

#include "platform/cloud/backend/TreeValue.h"

#include <QVariantMap>

namespace platform::cloud {

TreeRows::Range TreeRows::below(const QString &path)
{
    if (path == QLatin1String("/"))
        return { QStringLiteral("/"), QStringLiteral("0") };
    return { path + QLatin1Char('/'), path + QLatin1Char('0') };
}

TreeRows::Stored TreeRows::store(const QVariant &leaf)
{
    switch (leaf.typeId()) {
    case QMetaType::Bool:
        return { Boolean, leaf.toBool() ? 1 : 0 };
    case QMetaType::LongLong:
        return { Integer, leaf.toLongLong() };
    case QMetaType::Double:
        return { Real, leaf.toDouble() };
    default:
        return { Text, leaf.toString() };
    }
}

QVariant TreeRows::load(int kind, const QVariant &stored)
{
    switch (kind) {
    case Boolean:
        return stored.toLongLong() != 0;
    case Integer:
        return stored.toLongLong();
    case Real:
        return stored.toDouble();
    default:
        return stored.toString();
    }
}

void TreeRows::flatten(const QString &path, const QVariant &value,
    const std::function<void(const QString &, const QVariant &)> &fn)
{
    if (!value.isValid())
        return;
    if (!TreeValue::isMap(value)) {
        fn(path, value);
        return;
    }
    const QVariantMap map = value.toMap();
    // For the root the prefix is empty, so children get "/k" rather than "//k".
    const QString prefix = path == QLatin1String("/") ? QString() : path;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        flatten(prefix + QLatin1Char('/') + it.key(), it.value(), fn);
}

TreeRows::Builder::Builder(const QString &base)
    : prefixLength_(base == QLatin1String("/") ? 0 : base.size())
{ }

void TreeRows::Builder::add(const QString &path, const QVariant &leaf)
{
    any_ = true;
    Node *node = &root_;
    // Starts just past the base and its slash: with base "/a", the path "/a/b/c" yields the keys
    // "b", then "c".
    qsizetype pos = prefixLength_ + 1;
    while (pos <= path.size()) {
        qsizetype slash = path.indexOf(QLatin1Char('/'), pos);
        if (slash < 0)
            slash = path.size();
        // Empty segments are skipped, and a path equal to the base sets the root's own leaf.
        if (slash > pos)
            node = &node->children[path.mid(pos, slash - pos)];
        pos = slash + 1;
    }
    node->leaf = leaf;
}

QVariant TreeRows::Builder::take()
{
    if (!any_)
        return {};
    QVariant v = toVariant(root_);
    root_ = Node {};
    any_ = false;
    return v;
}

QVariant TreeRows::Builder::toVariant(const Node &node)
{
    // A node with children returns only its map; a leaf also stored at that node is dropped.
    if (node.children.empty())
        return node.leaf;
    QVariantMap map;
    for (const auto &[key, child] : node.children)
        map.insert(key, toVariant(child));
    return map;
}

} // namespace platform::cloud
