#pragma once

#include "platform/cloud/Database.h"

#include <QString>
#include <QVariantMap>

// The technician's node in the hosted database, "Users/<user identifier>":
//
//   Nombre, Apellido   as typed at registration
//   Folio              the last folio number used, decimal digits as text ("0" at registration)
//   Prefix             the folio prefix (see folioPrefix)
//   Firma              the signature PNG as SignatureText, once a signature is saved
//   NumServicios       counters written outside the application; only the statistics read them
//
// The identifier goes into the path through the database's one-key step only, so an empty or
// malformed identifier gives an invalid reference (every operation on it fails) and never
// another technician's node or the "Users" node itself.
class UserRecord
{
public:
    static inline const QString usersKey = QStringLiteral("Users");
    static inline const QString nombreKey = QStringLiteral("Nombre");
    static inline const QString apellidoKey = QStringLiteral("Apellido");
    static inline const QString folioKey = QStringLiteral("Folio");
    static inline const QString prefixKey = QStringLiteral("Prefix");
    static inline const QString firmaKey = QStringLiteral("Firma");
    static inline const QString numServiciosKey = QStringLiteral("NumServicios");

    // "Users/<uid>" below root (the application's database root when root is not given).
    static platform::cloud::DatabaseReference reference(const QString &uid);
    static platform::cloud::DatabaseReference reference(
        const platform::cloud::DatabaseReference &root, const QString &uid);
    // One child of the node, e.g. child(uid, UserRecord::firmaKey).
    static platform::cloud::DatabaseReference child(const QString &uid, const QString &childKey);

    // The whole node as registration writes it: exactly these four children, which replace
    // whatever the node held.
    static QVariantMap registrationNode(
        const QString &nombre, const QString &apellido, const QString &prefix);
};
