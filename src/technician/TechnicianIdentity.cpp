/*
 * Keeps the signed-in technician's identity in the user defaults: names, address, folio prefix and
 * signature URL. Each getter returns nothing when its key is absent, and each setter overwrites.
 * The signature file lives in the application's documents path, and currentSignatureFile tells
 * whether the stored URL names that file.
 */
#include "technician/TechnicianIdentity.h"

#include "platform/app/Paths.h"
#include "platform/store/UserDefaults.h"
#include "technician/FolioPrefix.h"

#include <QFileInfo>

using platform::UserDefaults;

namespace {

UserDefaults &defaults()
{
    return UserDefaults::standard();
}

} // namespace

std::optional<QString> TechnicianIdentity::name()
{
    return defaults().string(nameKey);
}

std::optional<QString> TechnicianIdentity::apellido()
{
    return defaults().string(apellidoKey);
}

std::optional<QString> TechnicianIdentity::email()
{
    return defaults().string(emailKey);
}

std::optional<QString> TechnicianIdentity::prefix()
{
    return defaults().string(prefixKey);
}

QString TechnicianIdentity::folioPrefix()
{
    // The stored prefix without the characters a key cannot hold; no stored prefix gives empty
    // text.
    return folioKeyPrefix(prefix().value_or(QString()));
}

std::optional<QUrl> TechnicianIdentity::firmaUrl()
{
    return defaults().url(firmaUrlKey);
}

void TechnicianIdentity::setName(const QString &name)
{
    defaults().setValue(nameKey, name);
}

void TechnicianIdentity::setApellido(const QString &apellido)
{
    defaults().setValue(apellidoKey, apellido);
}

void TechnicianIdentity::setEmail(const QString &email)
{
    defaults().setValue(emailKey, email);
}

void TechnicianIdentity::setPrefix(const QString &prefix)
{
    defaults().setValue(prefixKey, prefix);
}

void TechnicianIdentity::setFirmaUrl(const QUrl &url)
{
    defaults().setValue(firmaUrlKey, url);
}

void TechnicianIdentity::removeFirmaUrl()
{
    defaults().removeObject(firmaUrlKey);
}

// The signature URL is not among these and stays; removeFirmaUrl removes it on its own.
void TechnicianIdentity::removeIdentityKeys()
{
    defaults().removeObject(nameKey);
    defaults().removeObject(emailKey);
    defaults().removeObject(apellidoKey);
    defaults().removeObject(prefixKey);
}

QString TechnicianIdentity::signatureFilePath()
{
    return platform::Paths::documentPath(signatureFileName);
}

QUrl TechnicianIdentity::signatureFileUrl()
{
    return QUrl::fromLocalFile(signatureFilePath());
}

QString TechnicianIdentity::currentSignatureFile()
{
    const std::optional<QUrl> url = firmaUrl();
    // A missing URL, or one that is not a local file, names no signature file of ours.
    if (!url || !url->isLocalFile())
        return {};
    // Compared as canonical paths so that a URL written with another spelling of the same
    // directory still counts, and one pointing anywhere else never does.
    const QFileInfo named(url->toLocalFile());
    const QFileInfo ours(signatureFilePath());
    // Equal absolute paths match at once. Otherwise the canonical paths (symbolic links resolved)
    // must match. These are empty when the named file does not exist, so a missing file never
    // counts.
    if (named.absoluteFilePath() != ours.absoluteFilePath()
        && (named.canonicalFilePath().isEmpty() || named.canonicalFilePath() != ours.canonicalFilePath()))
        return {};
    // Always our own path, whatever spelling the stored URL used.
    return ours.absoluteFilePath();
}
