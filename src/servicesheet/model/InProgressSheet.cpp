/*
 * Maps the service sheet onto separate user-defaults keys. Static helpers read and write single
 * keys, load copies the 24 sheet keys into two in-memory hashes, and the setters change only those
 * hashes until a save writes them back. textKeys is derived as sheetKeys minus booleanKeys, so a
 * key added to sheetKeys becomes a text key unless it is also listed as a Boolean. clear works on
 * the store directly and leaves any loaded instance as it was.
 */
#include "servicesheet/model/InProgressSheet.h"

#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"

using platform::UserDefaults;

const QStringList &InProgressSheet::sheetKeys()
{
    static const QStringList keys { Empresa, Direccion, Estado, Ciudad, Telefono, Celular, Correo, NumSerie,
        Marca, Modelo, Equipo, Accesorios, Departamento, Preventivo, Correctivo, Diagnostico, Otro, OtroTexto,
        Falla, FolioG, DiasG, Inspeccion, Actividades, Observaciones };
    return keys;
}

const QStringList &InProgressSheet::booleanKeys()
{
    static const QStringList keys { Preventivo, Correctivo, Diagnostico, Otro };
    return keys;
}

const QStringList &InProgressSheet::textKeys()
{
    // Built once by an immediately invoked lambda and kept in sheetKeys order: 24 keys minus the 4
    // Booleans gives the 20 texts.
    static const QStringList keys = [] {
        QStringList texts;
        for (const QString &key : sheetKeys()) {
            if (!booleanKeys().contains(key))
                texts << key;
        }
        return texts;
    }();
    return keys;
}

bool InProgressSheet::isTextKey(const QString &key)
{
    return textKeys().contains(key);
}

bool InProgressSheet::isBooleanKey(const QString &key)
{
    return booleanKeys().contains(key);
}

QString InProgressSheet::readText(const QString &key)
{
    // An empty optional from the store, for an absent or unreadable value, becomes empty text, so
    // callers cannot tell it from a stored empty string.
    return UserDefaults::standard().string(key).value_or(QString());
}

bool InProgressSheet::readBool(const QString &key)
{
    return UserDefaults::standard().boolValue(key).value_or(false);
}

void InProgressSheet::writeBool(const QString &key, bool on)
{
    UserDefaults::standard().setValue(key, on);
}

void InProgressSheet::remove(const QString &key)
{
    UserDefaults::standard().removeObject(key);
}

InProgressSheet InProgressSheet::load()
{
    InProgressSheet sheet;
    for (const QString &key : textKeys())
        sheet.texts_.insert(key, readText(key));
    for (const QString &key : booleanKeys())
        sheet.booleans_.insert(key, readBool(key));
    return sheet;
}

QString InProgressSheet::text(const QString &key) const
{
    // A key that was never loaded or set, or is not a text key, gives empty text.
    return texts_.value(key);
}

bool InProgressSheet::boolean(const QString &key) const
{
    return booleans_.value(key, false);
}

void InProgressSheet::setText(const QString &key, const QString &value)
{
    // An unknown or misspelled key is refused here rather than held, because writeSheetKeys walks
    // only sheetKeys and would never save it.
    if (!isTextKey(key)) {
        qCWarning(lcSheet) << "not a text key of the sheet:" << key;
        return;
    }
    texts_.insert(key, value);
}

void InProgressSheet::setBoolean(const QString &key, bool on)
{
    if (!isBooleanKey(key)) {
        qCWarning(lcSheet) << "not a Boolean key of the sheet:" << key;
        return;
    }
    booleans_.insert(key, on);
}

void InProgressSheet::writeSheetKeys() const
{
    UserDefaults &store = UserDefaults::standard();
    for (const QString &key : sheetKeys()) {
        if (isBooleanKey(key)) {
            // Booleans are always written, false included, so a saved false overwrites an earlier
            // true.
            store.setValue(key, boolean(key));
            continue;
        }
        const QString value = text(key);
        // Empty text removes the key instead of storing "", which readText reports the same way.
        if (value.isEmpty())
            store.removeObject(key);
        else
            store.setValue(key, value);
    }
}

void InProgressSheet::saveAll() const
{
    writeSheetKeys();
    UserDefaults::standard().removeObject(ClienteName);
    UserDefaults::standard().removeObject(FirmaCliente);
}

void InProgressSheet::saveOnListClose() const
{
    writeSheetKeys();
}

void InProgressSheet::clear()
{
    UserDefaults &store = UserDefaults::standard();
    // Removes the keys straight from the store; an InProgressSheet already loaded keeps its values
    // and would write them back on its next save.
    for (const QString &key : sheetKeys())
        store.removeObject(key);
    store.removeObject(CurrentService);
}

bool InProgressSheet::isEmpty() const
{
    // A default-constructed sheet counts as empty, since its missing keys read as empty text and
    // false.
    for (const QString &key : textKeys()) {
        if (!text(key).isEmpty())
            return false;
    }
    for (const QString &key : booleanKeys()) {
        if (boolean(key))
            return false;
    }
    return true;
}
