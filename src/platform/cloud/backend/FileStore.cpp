/*
 * Keeps uploaded files as read-only copies named by random ids under "<hostedDir>/storage", with a
 * SQLite table that maps each normalized path to its copy's name, size, SHA-256 and update time.
 * put copies and hashes the file first, then reads the old row and replaces it in one IMMEDIATE
 * transaction, and deletes the old copy only after the commit. locate, read and list read the
 * table and build each copy's path from its name; locate and read report a row whose copy has gone
 * from the disk as NotFound.
 */
#include "platform/cloud/backend/FileStore.h"

#include "platform/cloud/backend/RandomId.h"
#include "platform/files/FileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace platform::cloud {
namespace {

// Stored documents are never changed in place, and are for the owner's eyes only.
const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;

// Every SQL failure is reported as WriteFailed, reads included.
CloudError sqlFailed(const QSqlQuery &q)
{
    return CloudError::make(CloudError::WriteFailed, q.lastError().text());
}

// Copies src into a new file named dest, hashing it on the way. The destination never exists
// half-written, and is on the disk before the caller records it: a power cut must not leave a record
// whose copy came back empty or gone.
CloudError copyInto(const QString &src, const QString &dest, qint64 *size, QString *sha256)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return CloudError::make(
            CloudError::NotFound, QStringLiteral("cannot read %1: %2").arg(src, in.errorString()));
    FileWriter out(dest, FileWriter::Access::Kept);
    if (!out.open())
        return CloudError::make(CloudError::WriteFailed, out.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 total = 0;
    QByteArray chunk;
    // Reads 64 KiB at a time; the size and hash are those of the bytes written.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (!out.write(chunk))
            return CloudError::make(CloudError::WriteFailed, out.errorString());
        hash.addData(chunk);
        total += chunk.size();
    }
    // QFile::read gives an empty array both at the end and on an error, so the loop cannot tell
    // them apart and error() is checked here.
    if (in.error() != QFileDevice::NoError)
        return CloudError::make(CloudError::WriteFailed, in.errorString());
    if (!out.commit())
        return CloudError::make(CloudError::WriteFailed, out.errorString());
    // Set after the commit, on the file at its final name.
    QFile::setPermissions(dest, readOnly);
    *size = total;
    *sha256 = QString::fromLatin1(hash.result().toHex());
    return {};
}

} // namespace

FileStore::FileStore(const QString &hostedDir)
    : blobDir_(hostedDir + QStringLiteral("/storage"))
{
    // The copies' directory is made before the table is opened.
    QDir().mkpath(blobDir_);
    sql_.open(hostedDir + QStringLiteral("/storage.sqlite"),
        { QStringLiteral("CREATE TABLE IF NOT EXISTS files ("
                         " path TEXT PRIMARY KEY,"
                         " blob TEXT NOT NULL,"
                         " size INTEGER NOT NULL,"
                         " sha256 TEXT NOT NULL,"
                         " updated TEXT NOT NULL)") },
        false);
}

CloudError FileStore::unavailable() const
{
    return CloudError::make(
        CloudError::Unavailable, QStringLiteral("file store unavailable: %1").arg(sql_.errorString()));
}

QString FileStore::normalizePath(const QString &path)
{
    // "/a//b/" becomes "a/b"; "/" becomes empty, which checkPath rejects.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

CloudError FileStore::checkPath(const QString &normalizedPath)
{
    if (normalizedPath.isEmpty())
        return CloudError::make(CloudError::InvalidPath, QStringLiteral("a file needs a non-empty path"));
    // The limit is in UTF-8 bytes, not characters.
    if (normalizedPath.toUtf8().size() > 1024)
        return CloudError::make(CloudError::InvalidPath, QStringLiteral("path longer than 1024 bytes"));
    return {};
}

CloudError FileStore::put(
    const QString &localFile, const QString &path, const QDateTime &updated, StoredFile *out, Replace replace)
{
    const QString key = normalizePath(path);
    if (CloudError e = checkPath(key))
        return e;
    if (!isOpen())
        return unavailable();
    if (!QFileInfo(localFile).isFile())
        return CloudError::make(CloudError::NotFound, QStringLiteral("no local file %1").arg(localFile));

    StoredFile f;
    f.path = key;
    f.updated = updated.toUTC();
    // Each upload gets a new copy name, so the new copy never overwrites the one the current row
    // points to.
    const QString blob = RandomId::hex(16);
    f.blobPath = blobDir_ + QLatin1Char('/') + blob;
    // The copy is made before the transaction, so the write lock is not held while bytes are
    // copied.
    if (CloudError e = copyInto(localFile, f.blobPath, &f.size, &f.sha256))
        return e;

    // The lookup of the old copy and the replacement are one step, so two processes uploading to
    // the same key cannot both keep (or both delete) the same old copy.
    QSqlDatabase db = sql_.db();
    QSqlQuery q(db);
    QString oldBlob;
    QString oldSha256;
    // BEGIN IMMEDIATE takes the write lock at once, so no other writer can come between the SELECT
    // and the INSERT.
    bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (ok) {
        q.prepare(QStringLiteral("SELECT blob, sha256 FROM files WHERE path = ?"));
        q.addBindValue(key);
        ok = q.exec();
        if (ok && q.next()) {
            oldBlob = q.value(0).toString();
            oldSha256 = q.value(1).toString();
        }
    }
    // A row whose copy has gone from the disk holds nothing any more (locate() finds nothing there
    // either): its place is free.
    if (ok && replace == Replace::SameContentsOnly && !oldBlob.isEmpty() && oldSha256 != f.sha256
        && QFileInfo(blobDir_ + QLatin1Char('/') + oldBlob).isFile()) {
        // The SELECT is finished before the rollback, and the new copy is removed because no row
        // will name it.
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        QFile::remove(f.blobPath);
        return CloudError::make(
            CloudError::Conflict, QStringLiteral("another file is stored at %1").arg(key));
    }
    if (ok) {
        // The path is the primary key, so an existing row is replaced.
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO files (path, blob, size, sha256, updated)"
                                 " VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(key);
        q.addBindValue(blob);
        q.addBindValue(f.size);
        q.addBindValue(f.sha256);
        q.addBindValue(f.updated.toString(Qt::ISODateWithMs));
        ok = q.exec();
    }
    if (ok)
        ok = q.exec(QStringLiteral("COMMIT"));
    // A failure of BEGIN, SELECT, INSERT or COMMIT ends here; the error is read from q before the
    // rollback runs on another query, and the unrecorded new copy is deleted.
    if (!ok) {
        const CloudError e = sqlFailed(q);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        QFile::remove(f.blobPath);
        return e;
    }
    // Deleted only after the commit, so a failure before it leaves the old row with its copy.
    if (!oldBlob.isEmpty() && oldBlob != blob)
        QFile::remove(blobDir_ + QLatin1Char('/') + oldBlob);
    if (out)
        *out = f;
    return {};
}

CloudError FileStore::locate(const QString &path, StoredFile *out) const
{
    const QString key = normalizePath(path);
    if (CloudError e = checkPath(key))
        return e;
    if (!isOpen())
        return unavailable();
    QSqlQuery q(sql_.db());
    q.prepare(QStringLiteral("SELECT blob, size, sha256, updated FROM files WHERE path = ?"));
    q.addBindValue(key);
    if (!q.exec())
        return sqlFailed(q);
    if (!q.next())
        return CloudError::make(CloudError::NotFound, QStringLiteral("no file at %1").arg(key));
    StoredFile f;
    f.path = key;
    f.blobPath = blobDir_ + QLatin1Char('/') + q.value(0).toString();
    f.size = q.value(1).toLongLong();
    f.sha256 = q.value(2).toString();
    // Read back from the UTC ISO text with milliseconds written by put.
    f.updated = QDateTime::fromString(q.value(3).toString(), Qt::ISODateWithMs);
    if (!QFileInfo(f.blobPath).isFile())
        return CloudError::make(CloudError::NotFound, QStringLiteral("the copy of %1 is missing").arg(key));
    if (out)
        *out = f;
    return {};
}

CloudError FileStore::read(const QString &path, QByteArray *contents) const
{
    StoredFile f;
    if (CloudError e = locate(path, &f))
        return e;
    QFile in(f.blobPath);
    if (!in.open(QIODevice::ReadOnly))
        return CloudError::make(CloudError::NotFound, in.errorString());
    *contents = in.readAll();
    return {};
}

QList<StoredFile> FileStore::list(CloudError *error) const
{
    QList<StoredFile> out;
    // With no database, or a failed query, the list comes back empty and *error tells why when
    // asked for.
    if (!isOpen()) {
        if (error)
            *error = unavailable();
        return out;
    }
    QSqlQuery q(sql_.db());
    if (!q.exec(QStringLiteral("SELECT path, blob, size, sha256, updated FROM files ORDER BY path"))) {
        if (error)
            *error = sqlFailed(q);
        return out;
    }
    // Unlike locate, rows are listed whether or not their copies are on the disk.
    while (q.next()) {
        StoredFile f;
        f.path = q.value(0).toString();
        f.blobPath = blobDir_ + QLatin1Char('/') + q.value(1).toString();
        f.size = q.value(2).toLongLong();
        f.sha256 = q.value(3).toString();
        f.updated = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
        out << f;
    }
    return out;
}

} // namespace platform::cloud
