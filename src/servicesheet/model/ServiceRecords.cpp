/*
 * Builds the maps of a sheet's records, nesting them from the service entry outwards: the entry
 * goes inside the equipment record, and the equipment record inside the company record.
 * buildServiceRecords makes each map once and keeps all six together. The writer takes its leaves
 * from FolioDictionary, EnterpriseDirectory and the equipment's three texts.
 */
#include "servicesheet/model/ServiceRecords.h"

#include "platform/cloud/Auth.h"
#include "platform/cloud/backend/ServiceEntryLayout.h"

QVariantMap serviceTypeMap(const ServiceSheetValues &values)
{
    return {
        { QStringLiteral("Preventivo"), values.Preventivo },
        { QStringLiteral("Correctivo"), values.Correctivo },
        // Misspelled on purpose: the statistics and every other device read this key.
        { QStringLiteral("Diagnistico"), values.Diagnostico },
        { QStringLiteral("Otro"), values.Otro },
    };
}

QVariantMap serviceEntry(const ServiceSheetValues &values, const QString &userId)
{
    using platform::cloud::ServiceEntryLayout;
    QVariantMap entry {
        { ServiceEntryLayout::horaKey, values.hora_D },
        { ServiceEntryLayout::fechaKey, values.fecha_D },
        { ServiceEntryLayout::idKey, userId },
        { ServiceEntryLayout::tipoKey, serviceTypeMap(values) },
    };
    // A sheet without a hash gets no HashPDF key at all, rather than an empty string.
    if (!values.pdfHash.isEmpty())
        entry.insert(ServiceEntryLayout::pdfKey, values.pdfHash);
    return entry;
}

QVariantMap companyInformation(const ServiceSheetValues &values)
{
    return {
        { QStringLiteral("Direccion"), values.Direccion },
        { QStringLiteral("Estado"), values.Estado },
        { QStringLiteral("Ciudad"), values.Ciudad },
        { QStringLiteral("Telefono"), values.Telefono },
        { QStringLiteral("Celular"), values.Celular },
        { QStringLiteral("Correo"), values.Correo },
    };
}

QVariantMap equipmentRecord(const ServiceSheetValues &values, const QVariantMap &entry)
{
    return {
        { QStringLiteral("Marca"), values.Marca },
        { QStringLiteral("Modelo"), values.Modelo },
        { QStringLiteral("Equipo"), values.Equipo },
        { QStringLiteral("Servicios"), QVariantMap { { values.FolioDef, entry } } },
    };
}

QVariantMap companyRecord(const ServiceSheetValues &values, const QVariantMap &equipment)
{
    return {
        { QStringLiteral("Informacion"), companyInformation(values) },
        { QStringLiteral("Equipos"), QVariantMap { { values.NumSerie, equipment } } },
    };
}

std::optional<ServiceRecords> buildServiceRecords(
    const ServiceSheetValues &values, const QString &userId, QString *error)
{
    // An empty identifier is refused before anything is built; error may be null, and then only
    // the empty optional tells the caller.
    if (userId.isEmpty()) {
        if (error)
            *error = QStringLiteral("Inicia sesión para registrar el servicio.");
        return std::nullopt;
    }
    ServiceRecords r;
    r.values = values;
    r.userId = userId;
    r.ServiceTypeDictionary = serviceTypeMap(values);
    r.FolioDictionary = serviceEntry(values, userId);
    r.EnterpriseDirectory = companyInformation(values);
    // The same entry map sits under "Servicios/<folio>" here. For folio "X0001" that gives
    // Servicios: { X0001: FolioDictionary }.
    r.OnlyServiceDictionary = equipmentRecord(values, r.FolioDictionary);
    // ServiceDictionary and fullDictionary both wrap the same equipment map under the serial
    // number, the second inside "Equipos" beside "Informacion".
    r.ServiceDictionary = QVariantMap { { values.NumSerie, r.OnlyServiceDictionary } };
    r.fullDictionary = companyRecord(values, r.OnlyServiceDictionary);
    return r;
}

std::optional<ServiceRecords> buildServiceRecords(const ServiceSheetValues &values, QString *error)
{
    // With nobody signed in the identifier is empty, so the overload above returns its sign-in
    // error.
    const auto user = platform::cloud::Auth::auth().currentUser();
    return buildServiceRecords(values, user ? user->uid() : QString(), error);
}
