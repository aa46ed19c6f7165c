/*
 * Validates keys and handles normalized tree paths. keyProblem is the one check behind isValidKey,
 * split and normalize. split drops empty segments, so normalize turns "a//b/" into "/a/b" and ""
 * into "/". The other helpers expect normalized strings and validate nothing.
 */
#include "platform/cloud/backend/TreePath.h"

#include <QStringDecoder>

namespace platform::cloud {

QString TreePath::keyProblem(const QString &key)
{
    if (key.isEmpty())
        return QStringLiteral("empty key");
    // Measured as stored: the hosted store and every client agree on the limit in bytes.
    const qsizetype bytes = key.toUtf8().size();
    if (bytes > maxKeyBytes)
        return QStringLiteral("key of %1 bytes is longer than %2").arg(bytes).arg(maxKeyBytes);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!isForbiddenInKey(c))
            continue;
        // Control characters are reported by code point, since they may not print, with their
        // index counted from 0 in UTF-16 units; other forbidden characters quote the whole key.
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return QStringLiteral("key holds a control character (U+%1) at character %2")
                .arg(QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper())
                .arg(i);
        return QStringLiteral("key \"%1\" holds a forbidden character").arg(key);
    }
    return {};
}

bool TreePath::isForbiddenInKey(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
        return true;
    switch (u) {
    case u'.':
    case u'/':
    case u'#':
    case u'$':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}

bool TreePath::isValidKey(const QString &key)
{
    return keyProblem(key).isEmpty();
}

std::optional<QStringList> TreePath::split(const QString &path, QString *error)
{
    // SkipEmptyParts leaves no empty key here, so the empty-key case of keyProblem is reached only
    // through direct calls.
    QStringList keys = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &key : keys) {
        const QString problem = keyProblem(key);
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return std::nullopt;
        }
    }
    return keys;
}

std::optional<QString> TreePath::normalize(const QString &path, QString *error)
{
    auto keys = split(path, error);
    if (!keys)
        return std::nullopt;
    return join(*keys);
}

QString TreePath::join(const QStringList &keys)
{
    return QLatin1Char('/') + keys.join(QLatin1Char('/'));
}

QString TreePath::append(const QString &base, const QString &relative)
{
    QString rel = relative;
    // Leading slashes are stripped, so "/a" and "/x" give "/a/x" rather than "/a//x".
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (rel.isEmpty())
        return base;
    if (base == QLatin1String("/"))
        return QLatin1Char('/') + rel;
    return base + QLatin1Char('/') + rel;
}

QString TreePath::parent(const QString &normalized)
{
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    // Position 0 is the root's own slash: parent("/a") and parent("/") both give "/".
    if (slash <= 0)
        return QStringLiteral("/");
    return normalized.left(slash);
}

QString TreePath::lastKey(const QString &normalized)
{
    // The root "/" gives an empty key.
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

bool TreePath::isAncestorOrSelf(const QString &a, const QString &b)
{
    if (a == QLatin1String("/") || a == b)
        return true;
    // The check on the character that follows keeps "/ab" from counting as below "/a".
    return b.size() > a.size() && b.startsWith(a) && b.at(a.size()) == QLatin1Char('/');
}

bool TreePath::related(const QString &a, const QString &b)
{
    return isAncestorOrSelf(a, b) || isAncestorOrSelf(b, a);
}

QString TreePath::fromUtf8(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

} // namespace platform::cloud
