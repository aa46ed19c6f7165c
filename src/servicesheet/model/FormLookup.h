#pragma once

#include "platform/cloud/DatabaseReference.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

// The form's reads of "/Servicio": the company names it offers, and what choosing a company or a
// serial number fills in.
//
// A choice fills the form once: its data is read a single time, so a later change in the database
// (another device's sheet, this device's own send) never overwrites what the technician corrected
// afterwards. Only the latest choice counts: the reads of an earlier one are dropped, and its
// serial-number observation ends. The company names and a company's serial numbers are option
// lists and follow the database for as long as they are observed.
class FormLookup : public QObject
{
    Q_OBJECT
public:
    using NamesCallback = std::function<void(const QStringList &names)>;
    using FieldsCallback = std::function<void(const QHash<QString, QString> &fields)>;

    static const QStringList &
    companyFields(); // "Direccion", "Estado", "Ciudad", "Telefono", "Celular", "Correo"
    static const QStringList &equipmentFields(); // "Equipo", "Marca", "Modelo"

    explicit FormLookup(platform::cloud::DatabaseReference root, QObject *parent = nullptr);
    ~FormLookup() override;

    // Starts following the company names (each key of "/Servicio" with ":" shown as "."), once;
    // later calls keep the one observation.
    void observeCompanies(NamesCallback names);
    bool isObservingCompanies() const { return companiesHandle_ != 0; }

    // The company's contact fields, once (each absent or non-text value as empty text; nothing when
    // the node holds no record), and its serial numbers, whenever they change.
    void chooseCompany(const QString &name, FieldsCallback fields, NamesCallback serials);
    // The equipment's fields, once. Reads nothing when the company is empty.
    void chooseSerial(const QString &companyName, const QString &serial, FieldsCallback fields);

private:
    platform::cloud::DatabaseReference companyRef(const QString &name) const;

    platform::cloud::DatabaseReference root_;
    platform::cloud::ObserverHandle companiesHandle_ = 0;
    platform::cloud::DatabaseReference serialsRef_;
    platform::cloud::ObserverHandle serialsHandle_ = 0;
    quint64 companyChoice_ = 0;
    quint64 serialChoice_ = 0;
};
