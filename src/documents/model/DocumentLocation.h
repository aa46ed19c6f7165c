#pragma once

#include <QString>
#include <QStringList>

// Where a stored sheet PDF is found and where the viewer keeps its local copy.
//
// The file store keeps a sheet under the company name as typed, while the database key of the
// company has every "." turned into ":". A key's ":" may therefore stand for a "." or for a ":" the
// technician typed, and a name rebuilt by turning them all into "." misses a company called
// "Taller 3:15". The candidates cover both readings.

// The storage paths a sheet of the company with database key companyKey may lie at, most likely
// first: every ":" read as "." (the common case), then every ":" kept, then, for a key with a few
// ":" only, each mixed reading. No duplicates; a key without ":" gives one path.
QStringList storagePathCandidates(
    const QString &companyKey, const QString &serialNumber, const QString &fileName);
// The same for a document handed over as one storage path (company/serial/file name, as the QR
// service list and the pending list do): that path first, then every other reading of its
// company's key, so the document is found whichever reading of the name the opener had.
QStringList storagePathCandidates(const QString &storagePath);

// The local copy of the stored document at storagePath, in the private temporary folder: a folder
// of its own per stored path (so two documents never share a copy) holding a file named after the
// path's last part. That name keeps only letters, digits, "-" and "_" (anything else becomes "_"),
// so no text from the database or the store can reach another place of the disk.
QString localCopyPath(const QString &storagePath);
// Only the file name part of localCopyPath: "NUV_7-3-2019_9-5.pdf"; "documento.pdf" for a path
// without a usable last part.
QString localCopyFileName(const QString &storagePath);

// Writes data as the local copy of storagePath, atomically, readable and writable by its owner only
// (the folder too). False with *error set when it cannot be written.
bool writeLocalCopy(const QString &storagePath, const QByteArray &data, QString *error = nullptr);
