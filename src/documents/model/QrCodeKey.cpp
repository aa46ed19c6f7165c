#include "documents/model/QrCodeKey.h"

#include "platform/cloud/backend/TreePath.h"

namespace {

constexpr QChar marker = u'~';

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

} // namespace

QString qrCodeKey(const QString &code)
{
    if (code.isEmpty())
        return {};
    if (isRawKey(code))
        return code;
    QString key(marker);
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (mustEscape(u))
            key += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    return key;
}

QString qrCodeFromKey(const QString &key)
{
    if (!key.startsWith(marker))
        return key;
    QString code;
    for (qsizetype i = 1; i < key.size(); ++i) {
        if (key.at(i) == u'%' && i + 2 < key.size()) {
            bool ok = false;
            const uint u = key.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                code += QChar(char16_t(u));
                i += 2;
                continue;
            }
        }
        code += key.at(i);
    }
    return code;
}
