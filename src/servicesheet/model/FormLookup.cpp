/*
 * Reads the form's option lists and fill-ins from the "Servicio" node below the root reference:
 * the company keys, a chosen company's "Informacion" record and "Equipos" keys, and one equipment
 * record. Each kind of choice bumps its own counter, and its callbacks capture that number, so an
 * answer that arrives after a newer choice is dropped. Company names go through empresaKey on the
 * way in and empresaKeyForDisplay on the way out. chooseCompany removes the previous serial-number
 * observation before starting its own, while the company-name observation is started once and
 * kept.
 */
#include "servicesheet/model/FormLookup.h"

#include "platform/app/Log.h"
#include "servicesheet/model/EmpresaKey.h"

using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;

namespace {

// Each listed key gets one entry. A missing child or a non-string value gives empty text: keys
// {Equipo, Marca} with only Equipo stored as a string give {Equipo: its text, Marca: ""}.
QHash<QString, QString> textsOf(const DataSnapshot &snapshot, const QStringList &keys)
{
    QHash<QString, QString> texts;
    for (const QString &key : keys) {
        const DataSnapshot child = snapshot.childSnapshot(key);
        texts.insert(key, child.isString() ? child.toString() : QString());
    }
    return texts;
}

} // namespace

const QStringList &FormLookup::companyFields()
{
    // A function-local static, built on the first call and returned by reference, so the reference
    // stays valid for the program's life.
    static const QStringList keys { QStringLiteral("Direccion"), QStringLiteral("Estado"),
        QStringLiteral("Ciudad"), QStringLiteral("Telefono"), QStringLiteral("Celular"),
        QStringLiteral("Correo") };
    return keys;
}

const QStringList &FormLookup::equipmentFields()
{
    static const QStringList keys { QStringLiteral("Equipo"), QStringLiteral("Marca"),
        QStringLiteral("Modelo") };
    return keys;
}

FormLookup::FormLookup(DatabaseReference root, QObject *parent)
    : QObject(parent)
    , root_(std::move(root))
{ }

FormLookup::~FormLookup() = default;

DatabaseReference FormLookup::companyRef(const QString &name) const
{
    // The reference may come back invalid when the name cannot be turned into a key; chooseCompany
    // and chooseSerial check isValid before reading.
    return root_.child(QStringLiteral("Servicio")).childKey(empresaKey(name));
}

void FormLookup::observeCompanies(NamesCallback names)
{
    // A non-zero handle means the observation is running, so the callback given to a later call is
    // never used.
    if (companiesHandle_)
        return;
    // Only the keys: a company's services are never read to offer its name.
    companiesHandle_ = root_.child(QStringLiteral("Servicio"))
                           .observeChildKeys(this, [names = std::move(names)](const QStringList &keys) {
                               QStringList shown;
                               shown.reserve(keys.size());
                               for (const QString &key : keys)
                                   shown << empresaKeyForDisplay(key);
                               names(shown);
                           });
}

void FormLookup::chooseCompany(const QString &name, FieldsCallback fields, NamesCallback serials)
{
    // The counter is bumped before any early return, so even an unreadable name makes callbacks
    // still pending from the previous choice stale.
    const quint64 choice = ++companyChoice_;
    // The previous company's serial observation ends even when the new name is invalid, so its
    // serials stop arriving.
    if (serialsHandle_) {
        serialsRef_.removeObserver(serialsHandle_);
        serialsHandle_ = 0;
    }
    const DatabaseReference company = companyRef(name);
    if (!company.isValid()) {
        qCDebug(lcSheet) << "company not readable as a key:" << company.problem();
        return;
    }
    company.child(QStringLiteral("Informacion"))
        .observeSingleEvent(this, [this, choice, fields = std::move(fields)](const DataSnapshot &snapshot) {
            qCDebug(lcSheet) << "Informacion:" << snapshot.key() << snapshot.isMap();
            // fields is not called at all for a stale answer or a node holding no record.
            if (choice != companyChoice_ || !snapshot.isMap())
                return;
            fields(textsOf(snapshot, companyFields()));
        });
    // Kept in a member so that the next chooseCompany can remove this observer from the same
    // reference.
    serialsRef_ = company.child(QStringLiteral("Equipos"));
    // The serial numbers are the equipment's keys; the services below them are not read.
    serialsHandle_ = serialsRef_.observeChildKeys(
        this, [this, choice, serials = std::move(serials)](const QStringList &keys) {
            if (choice == companyChoice_)
                serials(keys);
        });
}

void FormLookup::chooseSerial(const QString &companyName, const QString &serial, FieldsCallback fields)
{
    // The counter is bumped before the empty check, so an empty company name still cancels a
    // pending earlier serial read.
    const quint64 choice = ++serialChoice_;
    if (companyName.isEmpty())
        return;
    const DatabaseReference equipment
        = companyRef(companyName).child(QStringLiteral("Equipos")).childKey(serial);
    if (!equipment.isValid()) {
        qCDebug(lcSheet) << "equipment not readable as a key:" << equipment.problem();
        return;
    }
    equipment.observeSingleEvent(
        this, [this, choice, fields = std::move(fields)](const DataSnapshot &snapshot) {
            qCDebug(lcSheet) << "Equipo:" << snapshot.key() << snapshot.isMap();
            if (choice != serialChoice_ || !snapshot.isMap())
                return;
            fields(textsOf(snapshot, equipmentFields()));
        });
}
