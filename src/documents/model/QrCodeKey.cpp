#include "documents/model/QrCodeKey.h"

#include "platform/cloud/backend/TreePath.h"

#include <QCryptographicHash>

namespace {

constexpr QChar marker = u'~';
// The readable start of a shortened key, in bytes of its encoded form: enough to recognise a web
// address by its site and path, far below the limit together with the fingerprint.
constexpr qsizetype shortenedStartBytes = 160;

// What the encoded form escapes: what a key may not hold, and the escape's own characters.
bool mustEscape(char16_t u)
{
    return u == u'%' || u == u'~' || platform::cloud::TreePath::isForbiddenInKey(QChar(u));
}

bool isRawKey(const QString &code)
{
    if (code.isEmpty() || code.startsWith(marker))
        return false;
    for (QChar c : code) {
        if (platform::cloud::TreePath::isForbiddenInKey(c))
            return false;
    }
    return true;
}

bool fits(const QString &key)
{
    return key.toUtf8().size() <= platform::cloud::TreePath::maxKeyBytes;
}

// The code with every character a key may not hold escaped, without the marker.
QString escaped(const QString &code)
{
    QString out;
    out.reserve(code.size());
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (mustEscape(u))
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// The start of an encoded form, at most maxBytes long, never cut inside an escape or a character.
QString startOf(const QString &encoded, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < encoded.size()) {
        qsizetype next = end + 1;
        if (encoded.at(end) == u'%')
            next = end + 3;
        else if (encoded.at(end).isHighSurrogate() && next < encoded.size())
            next = end + 2;
        const qsizetype size = encoded.mid(end, next - end).toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end = next;
    }
    return encoded.left(end);
}

QString unescaped(const QString &encoded)
{
    QString code;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == u'%' && i + 2 < encoded.size()) {
            bool ok = false;
            const uint u = encoded.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                code += QChar(char16_t(u));
                i += 2;
                continue;
            }
        }
        code += encoded.at(i);
    }
    return code;
}

} // namespace

QString qrCodeKey(const QString &code)
{
    if (code.isEmpty())
        return {};
    if (isRawKey(code) && fits(code))
        return code;
    const QString encoded = escaped(code);
    const QString key = marker + encoded;
    if (fits(key))
        return key;
    const QByteArray fingerprint
        = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex();
    return marker + startOf(encoded, shortenedStartBytes) + marker + QString::fromLatin1(fingerprint);
}

QString qrCodeFromKey(const QString &key)
{
    if (!key.startsWith(marker))
        return key;
    const qsizetype second = key.indexOf(marker, 1);
    if (second < 0)
        return unescaped(key.mid(1));
    return unescaped(key.mid(1, second - 1)) + QStringLiteral("…");
}
