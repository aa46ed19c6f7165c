#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>

namespace platform::cloud {

// How a tree lies in rows: one row per leaf, keyed by its normalized path, with a kind and a value.
// The rows of a subtree are the paths between "<path>/" and "<path>0" ('0' follows '/'), a range
// the primary-key index answers directly.
class TreeRows
{
public:
    enum Kind { Text = 0, Boolean = 1, Integer = 2, Real = 3 };

    struct Range
    {
        QString low; // exclusive
        QString high; // exclusive
    };
    struct Stored
    {
        int kind;
        QVariant value;
    };

    static Range below(const QString &path);
    static Stored store(const QVariant &leaf);
    static QVariant load(int kind, const QVariant &stored);
    // Calls fn(path, leaf) for every leaf of a canonical value placed at path.
    static void flatten(const QString &path, const QVariant &value,
        const std::function<void(const QString &, const QVariant &)> &fn);

    // Builds a value from rows below one path, added in any order.
    class Builder
    {
    public:
        explicit Builder(const QString &base);
        void add(const QString &path, const QVariant &leaf);
        QVariant take();

    private:
        struct Node
        {
            QVariant leaf;
            std::map<QString, Node> children;
        };
        static QVariant toVariant(const Node &node);
        qsizetype prefixLength_;
        Node root_;
        bool any_ = false;
    };
};

} // namespace platform::cloud
