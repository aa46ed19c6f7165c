#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform::cloud {

// Where the service entries lie in the hosted tree and what one holds:
//
//   /Servicio/<company key>/Equipos/<serial>/Servicios/<folio>
//       Hora Fecha ID Tipo/{Preventivo Correctivo Diagnistico Otro}   HashPDF
//
// "HashPDF", the SHA-256 (lower-case hex) of the sheet's PDF as stored, is written by the sheets
// that had a PDF to upload; older entries and entries written by hand have none. The statistics
// counters and the owner check both read entries through here.
class ServiceEntryLayout
{
public:
    static inline const QString idKey = QStringLiteral("ID");
    static inline const QString fechaKey = QStringLiteral("Fecha");
    static inline const QString horaKey = QStringLiteral("Hora");
    static inline const QString tipoKey = QStringLiteral("Tipo");
    static inline const QString pdfKey = QStringLiteral("HashPDF");

    // True when a write at path may replace entries: path is an entry or lies above where entries
    // are (the root included).
    static bool holdsEntries(const QString &path);
    // The entry a path lies strictly inside, if any.
    static std::optional<QString> entryContaining(const QString &path);
    // Calls fn with the path and value of every entry in value placed at path (path: holdsEntries).
    static void forEachEntry(const QString &path, const QVariant &value,
        const std::function<void(const QString &entryPath, const QVariant &entry)> &fn);
    // The company key of an entry's path.
    static QString companyOf(const QString &entryPath);

    // A text child of an entry; empty when the entry is no map or the child is no text.
    static QString text(const QVariant &entry, const QString &key);
    // Whose the entry is: its "ID"; empty when it names nobody.
    static QString ownerOf(const QVariant &entry) { return text(entry, idKey); }
    // Whether two values of one entry are the same sheet: the same stored PDF when both name one,
    // otherwise the same "Fecha" and "Hora" (a sheet's moment, which also names its PDF).
    static bool sameSheet(const QVariant &a, const QVariant &b);
};

} // namespace platform::cloud
