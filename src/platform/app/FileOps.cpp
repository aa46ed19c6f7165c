/*
 * Sends every write, removal, copy and rename through a per-kind failure counter before handing it
 * to FileWriter. Tests load counters with failNext(), and each injected failure uses up one count
 * and reports a fixed error text instead of touching the disk.
 */
#include "platform/app/FileOps.h"

#include "platform/files/FileWriter.h"

#include <QFile>

#include <map>

namespace platform {
namespace {

// Counts of pending injected failures, one per operation kind. Any stands for every kind.
std::map<FileOps::Op, int> &failures()
{
    static std::map<FileOps::Op, int> f;
    return f;
}

bool injectedFailure(FileOps::Op op, QString *error)
{
    // The operation's own kind is checked before Any, and only the first counter above zero is
    // decremented. For example, after failNext(Any, 1) the next writeFile() or removeFile() fails
    // and the one after it runs.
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
    return !injectedFailure(Op::Write, error)
        && FileWriter::replace(path, data, FileWriter::Access::Kept, error);
}

bool FileOps::writePrivateFile(const QString &path, const QByteArray &data, QString *error)
{
    return !injectedFailure(Op::Write, error)
        && FileWriter::replace(path, data, FileWriter::Access::OwnerOnly, error);
}

bool FileOps::removeFile(const QString &path, QString *error)
{
    return !injectedFailure(Op::Remove, error) && FileWriter::remove(path, error);
}

bool FileOps::copyFile(const QString &from, const QString &to, QString *error)
{
    // A copy passes this check and then writeFile()'s check of Write and Any too, so one injected
    // Write failure can also make a copy fail.
    if (injectedFailure(Op::Copy, error))
        return false;
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) {
        setError(error, src.errorString());
        return false;
    }
    // The whole source is read into memory before it is written out.
    const QByteArray data = src.readAll();
    return writeFile(to, data, error);
}

bool FileOps::replaceFile(const QString &from, const QString &to, QString *error)
{
    // A rename counts as a Write for failure injection.
    return !injectedFailure(Op::Write, error) && FileWriter::rename(from, to, error);
}

void FileOps::failNext(Op op, int count)
{
    // Counts add up: calling failNext(Write, 2) twice queues four failures.
    failures()[op] += count;
}

void FileOps::resetFailures()
{
    failures().clear();
}

} // namespace platform
