#include "platform/cloud/AuthSession.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/files/FileWriter.h"
#include "platform/files/RegularFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform::cloud {

QString AuthSession::filePath(const QString &dataDir)
{
    return dataDir + QStringLiteral("/auth-session.json");
}

std::optional<AuthSession::Stored> AuthSession::load(const QString &dataDir)
{
    // What a save cut short by a kill left beside the file holds a session secret too.
    if (const int removed = FileWriter::removeLeftovers(filePath(dataDir)))
        qCWarning(lcAuth) << "removed" << removed << "file(s) left by a session save cut short";
    const RegularFile file = RegularFile::read(filePath(dataDir), maxFileBytes);
    if (file.status == RegularFile::Status::Missing)
        return std::nullopt;
    if (!file.ok()) {
        qCWarning(lcAuth) << "session file unreadable, signed out:" << file.error;
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.data, &parseError);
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
    // A new owner-only file takes the name, whatever stood there: the contents never sit in a file
    // others can read, and a link there is replaced, never written through.
    const QJsonObject o { { QStringLiteral("uid"), session.uid },
        { QStringLiteral("secret"), session.secret } };
    return FileOps::writePrivateFile(
        filePath(dataDir), QJsonDocument(o).toJson(QJsonDocument::Compact), error);
}

bool AuthSession::clear(const QString &dataDir, QString *error)
{
    const QString path = filePath(dataDir);
    if (!QFileInfo::exists(path))
        return true;
    return FileOps::removeFile(path, error);
}

} // namespace platform::cloud
