#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One sheet saved while offline, waiting in the upload queue and shown by the pending list.
//
// Its keyed coding is shared with every copy of the application already in the field, so the keys
// are the field names exactly, misspellings included ("Equpo_S"; "Diagnostico_S" where the database
// says "Diagnistico"). An array of records is stored as a binary property list whose root is an
// array of dictionaries, text as strings and Booleans as Booleans.
struct Folio_S
{
    QString Filename; // the sheet's file name, no extension
    QString FolioDef_S; // prefix and four-digit number
    QString URL_S; // absolute path of the local PDF
    QString Empresa_S; // company name as typed
    QString Direccion_S;
    QString Estado_S;
    QString Ciudad_S;
    QString Telefono_S;
    QString Celular_S;
    QString Correo_S;
    QString NumSerie_S;
    QString Marca_S;
    QString Modelo_S;
    QString Equpo_S;
    bool Preventivo_S = false;
    bool Correctivo_S = false;
    bool Diagnostico_S = false;
    bool Otro_S = false;
    QString Fecha_S; // day:month:year, unpadded
    QString Hora_S; // hour:minute, unpadded
    // The user identifier of the technician who made the sheet, under the one key beyond the twenty
    // ("Tecnico_S"), written only when known. Readers that do not know it ignore it; a record
    // without it belongs to whoever is signed in.
    QString Tecnico_S;

    bool operator==(const Folio_S &other) const = default;

    static inline const QString ownerKey = QStringLiteral("Tecnico_S");
    // The sheet is uid's: made by that technician, or by nobody known.
    bool belongsTo(const QString &uid) const { return Tecnico_S.isEmpty() || Tecnico_S == uid; }

    // The twenty keys in field order: fourteen texts, four Booleans, two texts.
    static const QStringList &codingKeys();

    // A dictionary with the twenty keys, written in field order, and the owner's when known.
    QVariant encoded() const;
    // Strict: all twenty keys must be present, texts as text and Booleans as Booleans; any missing
    // key or other kind fails the whole record. The owner is read when it is text; other keys are
    // ignored.
    static std::optional<Folio_S> decoded(const QVariant &dictionary, QString *error = nullptr);

    // Empty, with *error set, when the array is too large to be read back.
    static QByteArray encodeArray(const QList<Folio_S> &records, QString *error = nullptr);
    // Fails as a whole when any record does not decode: no record of such an array is used.
    static std::optional<QList<Folio_S>> decodeArray(const QByteArray &data, QString *error = nullptr);
};
