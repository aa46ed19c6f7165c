#include "documents/model/DocumentLocation.h"

#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "servicesheet/model/EmpresaKey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>

namespace {

// Beyond this many ":" only the two uniform readings are tried: mixed names are rare and each
// reading costs one request to the store.
constexpr int maxMixedColons = 4;
constexpr int maxNameLength = 80;

const QString copiesFolder = QStringLiteral("documentos");

} // namespace

QStringList storagePathCandidates(
    const QString &companyKey, const QString &serialNumber, const QString &fileName)
{
    const QString tail = QLatin1Char('/') + serialNumber + QLatin1Char('/') + fileName;
    QList<qsizetype> colons;
    for (qsizetype i = 0; i < companyKey.size(); ++i) {
        if (companyKey.at(i) == QLatin1Char(':'))
            colons.append(i);
    }
    QStringList paths;
    auto add = [&](const QString &company) {
        const QString path = company + tail;
        if (!paths.contains(path))
            paths.append(path);
    };
    add(QString(companyKey).replace(QLatin1Char(':'), QLatin1Char('.')));
    add(companyKey);
    if (colons.size() <= maxMixedColons) {
        // Bit i set: the i-th ":" stays ":". Fewer kept ":" first, as "." is what a key usually hides.
        QList<unsigned> masks;
        for (unsigned mask = 1; mask + 1 < (1u << colons.size()); ++mask)
            masks.append(mask);
        std::stable_sort(masks.begin(), masks.end(),
            [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
        for (unsigned mask : masks) {
            QString company = companyKey;
            for (int i = 0; i < colons.size(); ++i) {
                if (!(mask & (1u << i)))
                    company[colons.at(i)] = QLatin1Char('.');
            }
            add(company);
        }
    }
    return paths;
}

QStringList storagePathCandidates(const QString &storagePath)
{
    // A company name and a serial number never hold "/" (they are database keys), so the path's
    // last two parts are the serial number and the file name.
    const QStringList parts = storagePath.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return { storagePath };
    QStringList paths { storagePath };
    for (const QString &path : storagePathCandidates(empresaKey(parts.at(0)), parts.at(1), parts.at(2))) {
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QString localCopyFileName(const QString &storagePath)
{
    QString base = storagePath.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    for (QChar &c : base) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    base.truncate(maxNameLength);
    if (base.isEmpty())
        base = QStringLiteral("documento");
    return base + QStringLiteral(".pdf");
}

QString localCopyPath(const QString &storagePath)
{
    const QByteArray id
        = QCryptographicHash::hash(storagePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return platform::Paths::tempPath(copiesFolder + QLatin1Char('/') + QString::fromLatin1(id)
        + QLatin1Char('/') + localCopyFileName(storagePath));
}

bool writeLocalCopy(const QString &storagePath, const QByteArray &data, QString *error)
{
    const QString path = localCopyPath(storagePath);
    const QString folder = QFileInfo(path).absolutePath();
    const auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Every level we make is the owner's alone, so the copy is never reachable by others, even for
    // the moment before its own permissions are set.
    for (const QString &dir : { QFileInfo(folder).absolutePath(), folder }) {
        if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, ownerOnlyFolder)) {
            if (error)
                *error = QStringLiteral("cannot prepare %1").arg(dir);
            return false;
        }
    }
    if (!platform::FileOps::writeFile(path, data, error))
        return false;
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        if (error)
            *error = QStringLiteral("cannot restrict %1").arg(path);
        return false;
    }
    return true;
}
