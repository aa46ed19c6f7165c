/*
 * Builds references to a technician's node and its children from the keys the header declares,
 * plus the map that registration writes as that node.
 */
#include "technician/UserRecord.h"

#include "platform/cloud/Database.h"

using platform::cloud::Database;
using platform::cloud::DatabaseReference;

DatabaseReference UserRecord::reference(const QString &uid)
{
    return reference(Database::database().reference(), uid);
}

DatabaseReference UserRecord::reference(const DatabaseReference &root, const QString &uid)
{
    return root.child(usersKey).childKey(uid);
}

DatabaseReference UserRecord::child(const QString &uid, const QString &childKey)
{
    return reference(uid).childKey(childKey);
}

QVariantMap UserRecord::registrationNode(
    const QString &nombre, const QString &apellido, const QString &prefix)
{
    // Folio starts as the text "0", not a number, so the first value read back is already the
    // decimal text the node's layout describes.
    return {
        { nombreKey, nombre },
        { apellidoKey, apellido },
        { folioKey, QStringLiteral("0") },
        { prefixKey, prefix },
    };
}
