#pragma once

#include "servicesheet/model/ServiceSheetValues.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One sheet's records for the hosted database, below "/Servicio":
//
//   /Servicio/<empresaKey>                          CompanyRecord
//       Informacion: Direccion Estado Ciudad Telefono Celular Correo
//       Equipos/<serial number>                     EquipmentRecord
//           Marca Modelo Equipo
//           Servicios/<folio>                       ServiceEntry
//               Hora Fecha ID HashPDF (the stored PDF's SHA-256, when it has one)
//               Tipo: Preventivo Correctivo Diagnistico Otro      ServiceTypeMap (Booleans)
//           QR                                      (the QR registry's, never written here)
//
// The database and the statistics spell the diagnosis "Diagnistico"; the device spells it
// "Diagnostico". The company name and the serial number exist only as keys. Every other leaf is
// text, kept as typed, empty texts as empty strings.
struct ServiceRecords
{
    ServiceSheetValues values; // what the records were made of (keys included)
    QString userId; // the technician signed in when they were made

    // The six dictionaries, named as the preview names them.
    QVariantMap ServiceTypeDictionary; // ServiceTypeMap
    QVariantMap FolioDictionary; // ServiceEntry
    QVariantMap EnterpriseDirectory; // the company's "Informacion"
    QVariantMap OnlyServiceDictionary; // EquipmentRecord with its one service entry
    QVariantMap ServiceDictionary; // { serial number: OnlyServiceDictionary }
    QVariantMap fullDictionary; // CompanyRecord with its one equipment
};

QVariantMap serviceTypeMap(const ServiceSheetValues &values);
QVariantMap serviceEntry(const ServiceSheetValues &values, const QString &userId);
QVariantMap companyInformation(const ServiceSheetValues &values);
QVariantMap equipmentRecord(const ServiceSheetValues &values, const QVariantMap &entry);
QVariantMap companyRecord(const ServiceSheetValues &values, const QVariantMap &equipment);

// The six dictionaries of one sheet for the technician `userId`. An empty identifier is an error
// (*error says so): a service entry never carries an empty "ID". Keys are not checked here; the
// writer refuses what cannot be a key.
std::optional<ServiceRecords> buildServiceRecords(
    const ServiceSheetValues &values, const QString &userId, QString *error = nullptr);
// The same for the user signed in now; an error when nobody is.
std::optional<ServiceRecords> buildServiceRecords(const ServiceSheetValues &values, QString *error = nullptr);
