#pragma once

#include <QString>

class InProgressSheet;
struct Folio_S;

// The values of one sheet that its database records are made of, whichever road it travels: the
// sheet in progress at the online send, or a queued record at the synchronisation. Texts are kept
// exactly as typed; the company name is the name, not its database key.
struct ServiceSheetValues
{
    QString Empresa; // company name as typed ("." kept)
    QString Direccion;
    QString Estado;
    QString Ciudad;
    QString Telefono;
    QString Celular;
    QString Correo;
    QString NumSerie;
    QString Marca;
    QString Modelo;
    QString Equipo;
    bool Preventivo = false;
    bool Correctivo = false;
    bool Diagnostico = false;
    bool Otro = false;
    QString FolioDef; // prefix and four-digit number: the service entry's key
    QString fecha_D; // day:month:year, unpadded
    QString hora_D; // hour:minute, unpadded
    // The SHA-256 (lower-case hex) of the sheet's PDF as it is uploaded, which tells this sheet's
    // service entry from another sheet's under the same folio; empty when it has no PDF to upload.
    QString pdfHash;

    bool operator==(const ServiceSheetValues &other) const = default;

    // The preview's copy of the sheet in progress, with the folio and the texts of its moment.
    static ServiceSheetValues fromSheet(const InProgressSheet &sheet, const QString &folioDef,
        const QString &dateText, const QString &timeText);
    static ServiceSheetValues fromFolio(const Folio_S &record);

    // Why these values cannot be written under "/Servicio" (a company name, serial number or folio
    // that cannot be a key), as a message for the technician; empty when they can. The screens may
    // ask before sending; the writer asks again and writes nothing when there is a problem.
    QString keyProblem() const;
};
