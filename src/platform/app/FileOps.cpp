#include "platform/app/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

namespace platform {
namespace {

std::map<FileOps::Op, int> &failures()
{
    static std::map<FileOps::Op, int> f;
    return f;
}

bool injectedFailure(FileOps::Op op, QString *error)
{
    for (FileOps::Op key : { op, FileOps::Op::Any }) {
        auto it = failures().find(key);
        if (it != failures().end() && it->second > 0) {
            --it->second;
            if (error)
                *error = QStringLiteral("simulated file failure");
            return true;
        }
    }
    return false;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool FileOps::writeFile(const QString &path, const QByteArray &data, QString *error)
{
    if (injectedFailure(Op::Write, error))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (file.write(data) != data.size()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool FileOps::writePrivateFile(const QString &path, const QByteArray &data, QString *error)
{
    if (injectedFailure(Op::Write, error))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile would write into a link's target and keep the mode of the file it replaces; a
    // temporary file (owner-only, made new) renamed over the name replaces the name itself.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        setError(error, file.errorString());
        return false;
    }
    if (file.write(data) != data.size() || !file.flush()) {
        setError(error, file.errorString());
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    file.close();
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool FileOps::removeFile(const QString &path, QString *error)
{
    if (injectedFailure(Op::Remove, error))
        return false;
    QFile file(path);
    if (!file.exists()) {
        setError(error, QStringLiteral("no such file"));
        return false;
    }
    if (!file.remove()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool FileOps::copyFile(const QString &from, const QString &to, QString *error)
{
    if (injectedFailure(Op::Copy, error))
        return false;
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) {
        setError(error, src.errorString());
        return false;
    }
    const QByteArray data = src.readAll();
    return writeFile(to, data, error);
}

bool FileOps::replaceFile(const QString &from, const QString &to, QString *error)
{
    if (injectedFailure(Op::Write, error))
        return false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

void FileOps::failNext(Op op, int count)
{
    failures()[op] += count;
}

void FileOps::resetFailures()
{
    failures().clear();
}

} // namespace platform
