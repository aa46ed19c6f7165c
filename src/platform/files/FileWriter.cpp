#include "platform/files/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The letters after the name's dot in a new file's name.
constexpr int suffixLength = 6;

std::atomic<FileWriter::SyncObserver> &syncObserver()
{
    static std::atomic<FileWriter::SyncObserver> observer { nullptr };
    return observer;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A rename or a new name lives in the folder's entries: until the folder is synced too, a power
// cut can bring back what the name held before.
bool syncFolder(const QString &dir, QString *error)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(
            error, QStringLiteral("cannot open the folder %1 to sync it: %2").arg(dir, systemError(errno)));
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    // EINVAL: the file system has no way to sync a folder; there is nothing more to do.
    if (synced != 0 && code != EINVAL)
        return fail(error, QStringLiteral("cannot sync the folder %1: %2").arg(dir, systemError(code)));
    if (synced == 0)
        if (const FileWriter::SyncObserver observer = syncObserver().load())
            observer(dir);
    return true;
}

// Makes `dir` and the folders missing on the way to it, each made one synced into its parent.
bool makeFolders(const QString &dir, QString *error)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(dir).constData(), &info) == 0)
        return S_ISDIR(info.st_mode) || fail(error, QStringLiteral("%1 is not a folder").arg(dir));
    const int code = errno;
    const QString parent = QFileInfo(dir).path();
    if (code != ENOENT || parent == dir)
        return fail(error, QStringLiteral("cannot reach the folder %1: %2").arg(dir, systemError(code)));
    if (!makeFolders(parent, error))
        return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("cannot create the folder %1: %2").arg(dir, systemError(errno)));
    return syncFolder(parent, error);
}

// The start of the new files' names beside `path`, up to the dot before the letters: the file's
// name, shortened where the letters would not fit in a name of the file system (its last characters
// go, whole).
QString newFilePrefix(const QString &path)
{
    const QFileInfo file(path);
    QByteArray name = QFile::encodeName(file.fileName());
    const long longest = ::pathconf(QFile::encodeName(file.absolutePath()).constData(), _PC_NAME_MAX);
    qsizetype keep = qsizetype(longest > 0 ? longest : 255) - 1 - suffixLength;
    if (name.size() > keep) {
        // Not inside a character: a byte that continues one is dropped with it.
        while (keep > 0 && (uchar(name.at(keep)) & 0xC0) == 0x80)
            --keep;
        name.truncate(keep);
    }
    return file.absolutePath() + QLatin1Char('/') + QFile::decodeName(name) + QLatin1Char('.');
}

bool isLetters(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

} // namespace

FileWriter::FileWriter(const QString &path, Access access)
    : path_(QFileInfo(path).absoluteFilePath())
    , access_(access)
{ }

FileWriter::~FileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

bool FileWriter::open()
{
    if (!makeFolders(QFileInfo(path_).path(), &error_))
        return false;
    // The mode of the file replaced, read without following a link: a link's target is not ours to
    // copy from any more than to write into.
    mode_t mode = 0600;
    bool setMode = true;
    if (access_ == Access::Kept) {
        struct stat info
        {
        };
        setMode = ::lstat(QFile::encodeName(path_).constData(), &info) == 0 && S_ISREG(info.st_mode);
        mode = setMode ? info.st_mode & 0777 : 0666;
    }
    // A name of its own that nothing else holds: O_EXCL makes it new, so no link there is followed.
    const QString prefix = newFilePrefix(path_);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        QString suffix(suffixLength, Qt::Uninitialized);
        for (QChar &c : suffix) {
            const int n = int(QRandomGenerator::global()->bounded(52));
            c = QLatin1Char(char(n < 26 ? 'A' + n : 'a' + n - 26));
        }
        const QString temp = prefix + suffix;
        fd_ = ::open(QFile::encodeName(temp).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, access_ == Access::OwnerOnly ? 0600 : 0666);
        if (fd_ >= 0)
            temp_ = temp;
        else if (errno != EEXIST)
            return fail(
                &error_, QStringLiteral("cannot create a file beside %1: %2").arg(path_, systemError(errno)));
    }
    if (fd_ < 0)
        return fail(&error_, QStringLiteral("cannot find a free name beside %1").arg(path_));
    if (setMode && ::fchmod(fd_, mode) != 0)
        return fail(&error_, systemError(errno));
    return true;
}

bool FileWriter::write(const char *data, qint64 size)
{
    if (fd_ < 0)
        return fail(&error_, QStringLiteral("%1 is not open for writing").arg(path_));
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(&error_, systemError(n < 0 ? errno : ENOSPC));
        data += n;
        size -= n;
    }
    return true;
}

bool FileWriter::commit()
{
    if (fd_ < 0)
        return fail(&error_, QStringLiteral("%1 is not open for writing").arg(path_));
    // The contents reach the disk before the name does, so that the name never leads to a file
    // that a power cut left empty.
    if (::fsync(fd_) != 0)
        return fail(&error_, systemError(errno));
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return fail(&error_, systemError(errno));
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(&error_, systemError(errno));
    temp_.clear();
    return syncFolder(QFileInfo(path_).path(), &error_);
}

bool FileWriter::replace(const QString &path, const QByteArray &data, Access access, QString *error)
{
    FileWriter file(path, access);
    if (file.open() && file.write(data) && file.commit())
        return true;
    return fail(error, file.errorString());
}

bool FileWriter::rename(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(error, systemError(errno));
    const QString fromFolder = QFileInfo(from).absolutePath();
    const QString toFolder = QFileInfo(to).absolutePath();
    return syncFolder(toFolder, error) && (fromFolder == toFolder || syncFolder(fromFolder, error));
}

bool FileWriter::remove(const QString &path, QString *error)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return fail(error, systemError(errno));
    return syncFolder(QFileInfo(path).absolutePath(), error);
}

int FileWriter::removeLeftovers(const QString &path)
{
    const QFileInfo start(newFilePrefix(path));
    const QString prefix = start.fileName();
    const QDir folder = start.absoluteDir();
    const uid_t me = ::geteuid();
    int removed = 0;
    const QStringList names
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.size() != prefix.size() + suffixLength || !name.startsWith(prefix)
            || !isLetters(QStringView(name).sliced(prefix.size())))
            continue;
        // Only what a write makes: a regular file of this user. A link or a folder of that name
        // was put there by someone else.
        const QByteArray at = QFile::encodeName(folder.filePath(name));
        struct stat info
        {
        };
        if (::lstat(at.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == me
            && ::unlink(at.constData()) == 0)
            ++removed;
    }
    return removed;
}

void FileWriter::observeFolderSyncs(SyncObserver observer)
{
    syncObserver().store(observer);
}

} // namespace platform
