/*
 * Converts sheet records to and from property-list dictionaries, driven by one table that maps
 * each of the twenty coding keys to a text or Boolean member of Folio_S. encoded and decoded walk
 * the table in order, and encodeArray and decodeArray apply them to a whole array. Each function
 * reports its first failure through an optional error text. The owner key lies outside the table:
 * it is written only when set and read only when it holds text.
 */
#include "servicesheet/model/Folio_S.h"

#include "platform/store/PropertyList.h"

#include <array>

using platform::PropertyList;

namespace {

// Field order is coding order; each entry says whether the field is a Boolean.
struct Field
{
    // Each entry sets exactly one of text and flag. A non-null flag is what marks a Boolean, both
    // when writing and in the type check when reading.
    const char *key;
    QString Folio_S::*text;
    bool Folio_S::*flag;
};

// Built once, on the first call. Its order fixes both the dictionary's key order and codingKeys.
const std::array<Field, 20> &fields()
{
    static const std::array<Field, 20> all { {
        { "Filename", &Folio_S::Filename, nullptr },
        { "FolioDef_S", &Folio_S::FolioDef_S, nullptr },
        { "URL_S", &Folio_S::URL_S, nullptr },
        { "Empresa_S", &Folio_S::Empresa_S, nullptr },
        { "Direccion_S", &Folio_S::Direccion_S, nullptr },
        { "Estado_S", &Folio_S::Estado_S, nullptr },
        { "Ciudad_S", &Folio_S::Ciudad_S, nullptr },
        { "Telefono_S", &Folio_S::Telefono_S, nullptr },
        { "Celular_S", &Folio_S::Celular_S, nullptr },
        { "Correo_S", &Folio_S::Correo_S, nullptr },
        { "NumSerie_S", &Folio_S::NumSerie_S, nullptr },
        { "Marca_S", &Folio_S::Marca_S, nullptr },
        { "Modelo_S", &Folio_S::Modelo_S, nullptr },
        { "Equpo_S", &Folio_S::Equpo_S, nullptr },
        { "Preventivo_S", nullptr, &Folio_S::Preventivo_S },
        { "Correctivo_S", nullptr, &Folio_S::Correctivo_S },
        { "Diagnostico_S", nullptr, &Folio_S::Diagnostico_S },
        { "Otro_S", nullptr, &Folio_S::Otro_S },
        { "Fecha_S", &Folio_S::Fecha_S, nullptr },
        { "Hora_S", &Folio_S::Hora_S, nullptr },
    } };
    return all;
}

// Lets callers pass a null error pointer when they only want the result.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

const QStringList &Folio_S::codingKeys()
{
    // Derived once from the table, so the key list cannot drift from the coding order.
    static const QStringList keys = [] {
        QStringList out;
        for (const Field &f : fields())
            out << QString::fromLatin1(f.key);
        return out;
    }();
    return keys;
}

QVariant Folio_S::encoded() const
{
    PropertyList::OrderedDictionary dict;
    // Room for the twenty fields plus the owner key.
    dict.reserve(21);
    for (const Field &f : fields()) {
        const QString key = QString::fromLatin1(f.key);
        if (f.flag)
            dict.append({ key, QVariant(this->*f.flag) });
        else
            dict.append({ key, QVariant(this->*f.text) });
    }
    // An empty owner is left out rather than written as an empty text.
    if (!Tecnico_S.isEmpty())
        dict.append({ ownerKey, QVariant(Tecnico_S) });
    return QVariant::fromValue(dict);
}

std::optional<Folio_S> Folio_S::decoded(const QVariant &dictionary, QString *error)
{
    // Only a map is accepted; any other kind of value fails before a single key is read.
    if (dictionary.metaType().id() != QMetaType::QVariantMap) {
        setError(error, QStringLiteral("a record is not a dictionary"));
        return std::nullopt;
    }
    const QVariantMap map = dictionary.toMap();
    Folio_S record;
    for (const Field &f : fields()) {
        const QString key = QString::fromLatin1(f.key);
        const auto it = map.constFind(key);
        if (it == map.cend()) {
            setError(error, QStringLiteral("key \"%1\" missing").arg(key));
            return std::nullopt;
        }
        const int wanted = f.flag ? QMetaType::Bool : QMetaType::QString;
        // The kind must match exactly. A Boolean stored as the text "true", or as an integer,
        // fails the record instead of being converted.
        if (it->metaType().id() != wanted) {
            setError(error,
                QStringLiteral("key \"%1\" holds a %2").arg(key, QLatin1String(it->metaType().name())));
            return std::nullopt;
        }
        if (f.flag)
            record.*f.flag = it->toBool();
        else
            record.*f.text = it->toString();
    }
    // An owner of another kind is skipped and leaves Tecnico_S empty, which belongsTo treats as
    // belonging to whoever asks.
    if (const auto owner = map.constFind(ownerKey);
        owner != map.cend() && owner->metaType().id() == QMetaType::QString)
        record.Tecnico_S = owner->toString();
    return record;
}

QByteArray Folio_S::encodeArray(const QList<Folio_S> &records, QString *error)
{
    QVariantList array;
    array.reserve(records.size());
    for (const Folio_S &r : records)
        array.append(r.encoded());
    // Texts and Booleans always have a property-list form; only an array beyond what the reader
    // takes is refused.
    PropertyList::Encoded plist = PropertyList::encode(array);
    // The bytes are returned as encode produced them. The error text is written only when a
    // pointer was given.
    if (!plist.ok())
        setError(error, plist.error);
    return plist.data;
}

std::optional<QList<Folio_S>> Folio_S::decodeArray(const QByteArray &data, QString *error)
{
    const PropertyList::Decoded plist = PropertyList::decode(data);
    if (!plist.ok()) {
        setError(error, plist.error);
        return std::nullopt;
    }
    if (plist.value.metaType().id() != QMetaType::QVariantList) {
        setError(error, QStringLiteral("the root is not an array"));
        return std::nullopt;
    }
    const QVariantList array = plist.value.toList();
    QList<Folio_S> records;
    records.reserve(array.size());
    // The first record that fails stops the loop and reports its index, for example "record 3: key
    // \"Hora_S\" missing".
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString why;
        auto record = decoded(array.at(i), &why);
        if (!record) {
            setError(error, QStringLiteral("record %1: %2").arg(i).arg(why));
            return std::nullopt;
        }
        records.append(*record);
    }
    return records;
}
