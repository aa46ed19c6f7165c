/*
 * Draws identifiers from libsodium's random generator, initialising the library first.
 */
#include "platform/cloud/backend/RandomId.h"

#include "platform/cloud/backend/Sodium.h"

#include <QByteArray>

#include <sodium.h>

namespace platform::cloud {

QString RandomId::alphanumeric(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Sodium::ensureInitialised();
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

QString RandomId::hex(int bytes)
{
    Sodium::ensureInitialised();
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    // Two hex digits per byte, so hex(32) is 64 characters.
    return QString::fromLatin1(raw.toHex());
}

} // namespace platform::cloud
