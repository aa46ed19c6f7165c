/*
 * Fills ServiceSheetValues from either of its two sources and checks that the company name, serial
 * number and folio can be database keys. fromSheet reads the sheet in progress and takes the
 * folio, date and time from the caller, while fromFolio copies a queued record field by field.
 * Neither sets pdfHash, which stays empty unless the caller fills it.
 */
#include "servicesheet/model/ServiceSheetValues.h"

#include "servicesheet/model/EmpresaKey.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/InProgressSheet.h"

ServiceSheetValues ServiceSheetValues::fromSheet(
    const InProgressSheet &sheet, const QString &folioDef, const QString &dateText, const QString &timeText)
{
    using S = InProgressSheet;
    ServiceSheetValues v;
    v.Empresa = sheet.text(S::Empresa);
    v.Direccion = sheet.text(S::Direccion);
    v.Estado = sheet.text(S::Estado);
    v.Ciudad = sheet.text(S::Ciudad);
    v.Telefono = sheet.text(S::Telefono);
    v.Celular = sheet.text(S::Celular);
    v.Correo = sheet.text(S::Correo);
    v.NumSerie = sheet.text(S::NumSerie);
    v.Marca = sheet.text(S::Marca);
    v.Modelo = sheet.text(S::Modelo);
    v.Equipo = sheet.text(S::Equipo);
    v.Preventivo = sheet.boolean(S::Preventivo);
    v.Correctivo = sheet.boolean(S::Correctivo);
    v.Diagnostico = sheet.boolean(S::Diagnostico);
    v.Otro = sheet.boolean(S::Otro);
    v.FolioDef = folioDef;
    v.fecha_D = dateText;
    v.hora_D = timeText;
    return v;
}

ServiceSheetValues ServiceSheetValues::fromFolio(const Folio_S &record)
{
    ServiceSheetValues v;
    v.Empresa = record.Empresa_S;
    v.Direccion = record.Direccion_S;
    v.Estado = record.Estado_S;
    v.Ciudad = record.Ciudad_S;
    v.Telefono = record.Telefono_S;
    v.Celular = record.Celular_S;
    v.Correo = record.Correo_S;
    v.NumSerie = record.NumSerie_S;
    v.Marca = record.Marca_S;
    v.Modelo = record.Modelo_S;
    v.Equipo = record.Equpo_S;
    v.Preventivo = record.Preventivo_S;
    v.Correctivo = record.Correctivo_S;
    v.Diagnostico = record.Diagnostico_S;
    v.Otro = record.Otro_S;
    v.FolioDef = record.FolioDef_S;
    v.fecha_D = record.Fecha_S;
    v.hora_D = record.Hora_S;
    return v;
}

QString ServiceSheetValues::keyProblem() const
{
    // The checks run in order and stop at the first problem: company name, then serial number,
    // then folio.
    QString problem = validateCompanyName(Empresa);
    if (problem.isEmpty())
        problem = validateSerialNumber(NumSerie);
    // For the folio the validator's own text is dropped in favour of a message about the sheet's
    // folio; the first two return their validators' messages unchanged.
    if (problem.isEmpty() && !validateRecordKey(FolioDef).isEmpty())
        problem = QStringLiteral("El folio de la hoja no es válido.");
    return problem;
}
