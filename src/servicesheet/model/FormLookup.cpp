#include "servicesheet/model/FormLookup.h"

#include "platform/app/Log.h"
#include "servicesheet/model/EmpresaKey.h"

using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;

namespace {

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
    return root_.child(QStringLiteral("Servicio")).childKey(empresaKey(name));
}

void FormLookup::observeCompanies(NamesCallback names)
{
    if (companiesHandle_)
        return;
    // Only the keys are needed, but the database client has no read of keys alone yet, so this
    // observation still reads the whole node with every company's services; the benchmark of the
    // company list measures what that costs.
    companiesHandle_ = root_.child(QStringLiteral("Servicio"))
                           .observe(this, [names = std::move(names)](const DataSnapshot &snapshot) {
                               QStringList shown;
                               for (const QString &key : snapshot.childKeys())
                                   shown << empresaKeyForDisplay(key);
                               names(shown);
                           });
}

void FormLookup::chooseCompany(const QString &name, FieldsCallback fields, NamesCallback serials)
{
    const quint64 choice = ++companyChoice_;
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
            if (choice != companyChoice_ || !snapshot.isMap())
                return;
            fields(textsOf(snapshot, companyFields()));
        });
    serialsRef_ = company.child(QStringLiteral("Equipos"));
    serialsHandle_
        = serialsRef_.observe(this, [this, choice, serials = std::move(serials)](const DataSnapshot &s) {
              if (choice == companyChoice_)
                  serials(s.childKeys());
          });
}

void FormLookup::chooseSerial(const QString &companyName, const QString &serial, FieldsCallback fields)
{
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
