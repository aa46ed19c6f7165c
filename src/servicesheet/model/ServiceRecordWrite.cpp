/*
 * Builds the one multi-path update that records a sheet, from whether its company and its
 * equipment were found, and names each road for the log. Every path in values is relative to the
 * company node and is built from the serial number and folio exactly as they stand.
 */
#include "servicesheet/model/ServiceRecordWrite.h"

#include "servicesheet/model/EmpresaKey.h"

ServiceRecordWrite ServiceRecordWrite::decide(
    const ServiceRecords &records, bool companyKnown, bool equipmentKnown)
{
    const ServiceSheetValues &v = records.values;
    const QString equipment = QStringLiteral("Equipos/") + v.NumSerie;
    const QString entry = equipment + QStringLiteral("/Servicios/") + v.FolioDef;

    ServiceRecordWrite w;
    w.path = QStringLiteral("/Servicio/") + empresaKey(v.Empresa);
    // A missing company decides the road whatever equipmentKnown says: with companyKnown false the
    // road is always Company.
    if (!companyKnown)
        w.road = Road::Company;
    else if (!equipmentKnown)
        w.road = Road::Equipment;
    else
        w.road = Road::ServiceEntry;

    if (w.road == Road::Company) {
        for (auto it = records.EnterpriseDirectory.cbegin(); it != records.EnterpriseDirectory.cend(); ++it)
            w.values.insert(QStringLiteral("Informacion/") + it.key(), it.value());
    }
    // The Company and Equipment roads both write the three equipment texts: for serial "A1" this
    // adds "Equipos/A1/Marca", "Equipos/A1/Modelo" and "Equipos/A1/Equipo".
    if (w.road != Road::ServiceEntry) {
        for (const char *key : { "Marca", "Modelo", "Equipo" }) {
            const QString k = QString::fromLatin1(key);
            w.values.insert(equipment + QLatin1Char('/') + k, records.OnlyServiceDictionary.value(k));
        }
    }
    // Every road writes the entry as one whole map, so an entry already under this folio is
    // replaced, not merged.
    w.values.insert(entry, records.FolioDictionary);
    return w;
}

QString ServiceRecordWrite::roadName(Road road)
{
    switch (road) {
    case Road::Company:
        return QStringLiteral("company");
    case Road::Equipment:
        return QStringLiteral("equipment");
    case Road::ServiceEntry:
        return QStringLiteral("service entry");
    }
    return {};
}
