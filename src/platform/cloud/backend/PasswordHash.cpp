/*
 * Hashes and checks passwords with libsodium's Argon2id string functions. Both refuse to work when
 * the library cannot be initialised, and both wipe their temporary UTF-8 copy of the password
 * before returning.
 */
#include "platform/cloud/backend/PasswordHash.h"

#include "platform/cloud/backend/Sodium.h"

#include <sodium.h>

#include <algorithm>

namespace platform::cloud {

QByteArray PasswordHash::make(const QString &password, Cost cost, QString *error)
{
    if (!Sodium::ensureInitialised()) {
        if (error)
            *error = QStringLiteral("password hashing unavailable");
        return {};
    }
    // A negative setting is first taken as 0 and then raised to the library minimum, as is any
    // value below that minimum.
    const unsigned long long ops
        = std::max<unsigned long long>(crypto_pwhash_OPSLIMIT_MIN, std::max(cost.opsLimit, 0));
    // Kibibytes become bytes: the default of 65536 KiB asks for 67108864 bytes.
    const size_t mem
        = std::max<size_t>(crypto_pwhash_MEMLIMIT_MIN, size_t(std::max(cost.memLimitKiB, 0)) * 1024u);
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(
        out, utf8.constData(), size_t(utf8.size()), ops, mem, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("password hashing ran out of memory");
        return {};
    }
    return QByteArray(out);
}

bool PasswordHash::verify(const QByteArray &hash, const QString &password)
{
    // An empty stored hash never verifies.
    if (!Sodium::ensureInitialised() || hash.isEmpty())
        return false;
    QByteArray utf8 = password.toUtf8();
    const QByteArray terminated = hash + '\0';
    const bool ok
        = crypto_pwhash_str_verify(terminated.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

} // namespace platform::cloud
