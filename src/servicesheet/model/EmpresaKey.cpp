/*
 * Turns company names into database keys and back, and checks record keys, company names and
 * serial numbers. Each check answers an empty text when the value can be a key and a Spanish
 * message otherwise. All three checks share keyFault, which reports an empty key before looking
 * for a forbidden character.
 */
#include "servicesheet/model/EmpresaKey.h"

#include "platform/cloud/backend/TreePath.h"

namespace {

enum class KeyFault { None, Empty, Forbidden };

KeyFault keyFault(const QString &key)
{
    if (key.isEmpty())
        return KeyFault::Empty;
    // Stops at the first character that TreePath refuses. An empty key never reaches this loop,
    // because it is answered first.
    for (QChar c : key) {
        if (platform::cloud::TreePath::isForbiddenInKey(c))
            return KeyFault::Forbidden;
    }
    return KeyFault::None;
}

} // namespace

QString empresaKey(const QString &companyName)
{
    QString key = companyName;
    // replace changes the local copy and returns it, so "Acme S.A." gives "Acme S:A:".
    return key.replace(QLatin1Char('.'), QLatin1Char(':'));
}

QString empresaKeyForDisplay(const QString &key)
{
    QString name = key;
    return name.replace(QLatin1Char(':'), QLatin1Char('.'));
}

QString validateRecordKey(const QString &key)
{
    switch (keyFault(key)) {
    case KeyFault::Empty:
        return QStringLiteral("La clave no puede quedar vacía.");
    case KeyFault::Forbidden:
        return QStringLiteral(
            "La clave no puede contener los caracteres . / # $ [ ] ni caracteres de control.");
    case KeyFault::None:
        break;
    }
    return {};
}

QString validateCompanyName(const QString &companyName)
{
    // The name is checked after the replacement, so "S.A." passes as "S:A:" and only the other
    // characters can be refused.
    switch (keyFault(empresaKey(companyName))) {
    case KeyFault::Empty:
        return QStringLiteral("Escribe el nombre de la empresa.");
    case KeyFault::Forbidden:
        return QStringLiteral(
            "El nombre de la empresa no puede contener los caracteres / # $ [ ] ni caracteres de control.");
    case KeyFault::None:
        break;
    }
    return {};
}

QString validateSerialNumber(const QString &serialNumber)
{
    switch (keyFault(serialNumber)) {
    case KeyFault::Empty:
        return QStringLiteral("Escribe el número de serie del equipo.");
    case KeyFault::Forbidden:
        return QStringLiteral(
            "El número de serie no puede contener los caracteres . / # $ [ ] ni caracteres de control.");
    case KeyFault::None:
        break;
    }
    return {};
}
