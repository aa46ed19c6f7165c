#pragma once

#include "servicesheet/model/ServiceRecords.h"

#include <QString>
#include <QVariantMap>

// The one database write that records a sheet, as decided from the company's own node.
//
// It is a multi-path update based at the company ("/Servicio/<empresaKey>") that sets only the
// leaves of this sheet, so whatever else lies under the company (other equipment, other services,
// a QR link, anything another device added) stays. The service entry is the one node written whole:
// an entry with the same folio is replaced, never merged with an older one.
struct ServiceRecordWrite
{
    enum class Road {
        Company, // the company was not on record: its "Informacion", its equipment, the entry
        Equipment, // known company, new serial number: the equipment's three texts and the entry
        ServiceEntry, // known company and equipment: the service entry alone
    };

    Road road = Road::ServiceEntry;
    QString path; // "/Servicio/<empresaKey>"
    QVariantMap values; // relative path -> value, exactly as handed to the database

    bool operator==(const ServiceRecordWrite &other) const = default;

    // The write for these records given whether the company and its equipment with this serial
    // number are on record, as just read. An existing company's "Informacion" and an existing
    // equipment's "Marca", "Modelo" and "Equipo" are never rewritten: records other sheets rely on
    // stay as first sent.
    static ServiceRecordWrite decide(const ServiceRecords &records, bool companyKnown, bool equipmentKnown);

    static QString roadName(Road road);
};
