#pragma once

#include <QSqlDatabase>
#include <QString>

namespace platform::cloud {

// One SQLite file of the hosted backend, opened the way every process that shares the hosted
// directory must open it: write-ahead log so readers never block the writer, and a busy timeout so
// that two processes writing at once wait for each other instead of failing.
class HostedSqlite
{
public:
    HostedSqlite() = default;
    ~HostedSqlite();
    HostedSqlite(const HostedSqlite &) = delete;
    HostedSqlite &operator=(const HostedSqlite &) = delete;

    // Opens (creating) the file and runs each statement of schema. The file is made owner-only
    // when ownerOnly is set. On failure isOpen() is false and errorString() says why.
    bool open(const QString &filePath, const QStringList &schema, bool ownerOnly);
    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }
    QString filePath() const { return path_; }
    QSqlDatabase db() const;

private:
    QString connection_;
    QString path_;
    QString error_;
    bool open_ = false;
};

} // namespace platform::cloud
