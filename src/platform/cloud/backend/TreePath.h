#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::cloud {

// Paths of the hosted tree. A path is "/"-separated; in a literal path empty segments are ignored,
// so "a//b/" is "/a/b". A key is non-empty, at most maxKeyBytes long in UTF-8, and holds none of
// / . # $ [ ] nor control characters (C0, DEL, C1).
// The normalized form is "/" for the root and "/a/b" otherwise; the stores index rows by it.
class TreePath
{
public:
    static constexpr qsizetype maxKeyBytes = 768;

    static bool isValidKey(const QString &key);
    // A character no key may hold: / . # $ [ ] and control characters (C0, DEL, C1).
    static bool isForbiddenInKey(QChar c);
    // Why a key is refused, empty when it is valid.
    static QString keyProblem(const QString &key);

    // Splits a literal path into keys. nullopt (and *error) when a segment is not a valid key.
    static std::optional<QStringList> split(const QString &path, QString *error = nullptr);
    // The normalized path, or nullopt (and *error) when a segment is not a valid key.
    static std::optional<QString> normalize(const QString &path, QString *error = nullptr);
    static QString join(const QStringList &keys);
    // Appends one relative (already normalized) path to a normalized base.
    static QString append(const QString &base, const QString &relative);

    static QString parent(const QString &normalized);
    static QString lastKey(const QString &normalized);
    // True when `a` is `b` or lies above it (both normalized).
    static bool isAncestorOrSelf(const QString &a, const QString &b);
    // True when one of the two contains the other.
    static bool related(const QString &a, const QString &b);

    // A key or path as SQLite holds it, in UTF-8, decoded exactly: QString::fromUtf8 drops a
    // leading U+FEFF as a byte-order mark, and a key that begins with one would lose it.
    static QString fromUtf8(QByteArrayView utf8);
};

} // namespace platform::cloud
