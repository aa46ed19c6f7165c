#include "platform/cloud/AuthSession.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform::cloud {
namespace {

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString AuthSession::filePath(const QString &dataDir)
{
    return dataDir + QStringLiteral("/auth-session.json");
}

std::optional<AuthSession::Stored> AuthSession::load(const QString &dataDir)
{
    QFile file(filePath(dataDir));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAuth) << "session file unreadable, signed out:" << file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject o = doc.object();
    const QString uid = o.value(QStringLiteral("uid")).toString();
    if (!doc.isObject() || uid.isEmpty()) {
        qCWarning(lcAuth) << "session file damaged, signed out";
        return std::nullopt;
    }
    return Stored { uid, o.value(QStringLiteral("secret")).toString() };
}

bool AuthSession::save(const QString &dataDir, const Stored &session, QString *error)
{
    const QString path = filePath(dataDir);
    // The atomic write keeps the permissions of the file it replaces, so an owner-only empty file
    // is put in place first: the contents never sit in a file others can read.
    const bool seeded = !QFileInfo::exists(path);
    if (seeded) {
        QFile seed(path);
        if (seed.open(QIODevice::WriteOnly))
            seed.close();
    }
    QFile::setPermissions(path, ownerOnly);
    const QJsonObject o { { QStringLiteral("uid"), session.uid },
        { QStringLiteral("secret"), session.secret } };
    if (!FileOps::writeFile(path, QJsonDocument(o).toJson(QJsonDocument::Compact), error)) {
        if (seeded)
            QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, ownerOnly);
    return true;
}

bool AuthSession::clear(const QString &dataDir, QString *error)
{
    const QString path = filePath(dataDir);
    if (!QFileInfo::exists(path))
        return true;
    return FileOps::removeFile(path, error);
}

} // namespace platform::cloud
