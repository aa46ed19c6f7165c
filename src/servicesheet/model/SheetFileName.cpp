#include "servicesheet/model/SheetFileName.h"

#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "servicesheet/model/EmpresaKey.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>

SheetFileName::SheetFileName(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    day_ = local.date().day();
    month_ = local.date().month();
    year_ = local.date().year();
    hour_ = local.time().hour();
    minute_ = local.time().minute();
}

SheetFileName::SheetFileName(const QDate &date, const QTime &time)
    : day_(date.day())
    , month_(date.month())
    , year_(date.year())
    , hour_(time.hour())
    , minute_(time.minute())
{ }

std::optional<SheetFileName> SheetFileName::fromTexts(const QString &dateText, const QString &timeText)
{
    const QStringList d = dateText.split(QLatin1Char(':'));
    const QStringList t = timeText.split(QLatin1Char(':'));
    if (d.size() != 3 || t.size() != 2)
        return std::nullopt;
    bool ok[5] = {};
    const QDate date(d.at(2).toInt(&ok[0]), d.at(1).toInt(&ok[1]), d.at(0).toInt(&ok[2]));
    const QTime time(t.at(0).toInt(&ok[3]), t.at(1).toInt(&ok[4]));
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || !date.isValid()
        || !time.isValid())
        return std::nullopt;
    return SheetFileName(date, time);
}

SheetFileName SheetFileName::nextMinute() const
{
    // Calendar arithmetic on the texts' own numbers: the minute after is the next one on the
    // clock face, whatever the device's time zone does that night.
    const QDateTime next
        = QDateTime(QDate(year_, month_, day_), QTime(hour_, minute_), QTimeZone::utc()).addSecs(60);
    return SheetFileName(next.date(), next.time());
}

SheetFileName SheetFileName::now()
{
    return SheetFileName(platform::Clock::now());
}

QString SheetFileName::fileName() const
{
    return QStringLiteral("NUV_%1-%2-%3_%4-%5").arg(day_).arg(month_).arg(year_).arg(hour_).arg(minute_);
}

QString SheetFileName::pdfFileName() const
{
    return fileName() + QStringLiteral(".pdf");
}

QString SheetFileName::localPdfPath() const
{
    return localPdfPathFor(fileName());
}

QString SheetFileName::dateText() const
{
    return QStringLiteral("%1:%2:%3").arg(day_).arg(month_).arg(year_);
}

QString SheetFileName::timeText() const
{
    return QStringLiteral("%1:%2").arg(hour_).arg(minute_);
}

QString SheetFileName::fromDateAndTimeTexts(const QString &dateText, const QString &timeText)
{
    QString date = dateText;
    QString time = timeText;
    return QStringLiteral("NUV_") + date.replace(QLatin1Char(':'), QLatin1Char('-')) + QLatin1Char('_')
        + time.replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString SheetFileName::localPdfPathFor(const QString &fileName)
{
    return platform::Paths::documentPath(fileName + QStringLiteral(".pdf"));
}

QString SheetFileName::uniqueLocalPdfPath(const QString &fileName, QString *error)
{
    const QString documents = platform::Paths::documentsDir();
    if (!QDir().mkpath(documents)) {
        if (error)
            *error = QStringLiteral("the documents directory cannot be made");
        return {};
    }
    QTemporaryDir folder(documents + QStringLiteral("/hoja-XXXXXX"));
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return {};
    }
    folder.setAutoRemove(false);
    return folder.path() + QLatin1Char('/') + fileName + QStringLiteral(".pdf");
}

namespace {

// Where path leads (links followed, "." and ".." gone) when that lies inside documents (resolved
// already); a file that does not exist counts by where it would be.
std::optional<QString> resolvedInside(const QString &path, const QString &documents)
{
    const QFileInfo info(path);
    QString resolved;
    if (info.exists()) {
        resolved = info.canonicalFilePath();
    } else if (info.isSymLink()) {
        // A link to nowhere counts by where it points.
        resolved = QDir::cleanPath(info.absoluteDir().absoluteFilePath(info.symLinkTarget()));
    } else {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        resolved = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                    : folder + QLatin1Char('/') + info.fileName();
    }
    if (resolved.isEmpty() || !resolved.startsWith(documents + QLatin1Char('/')))
        return std::nullopt;
    return resolved;
}

// The same place in today's documents directory of a path written under an earlier one (the data
// folder moved, restored or copied elsewhere): what follows the path's last folder of the
// documents directory's name. Empty when no such folder is in the path.
QString movedDocumentPath(const QString &path, const QString &documentsPath)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString folderName = QDir(documentsPath).dirName();
    for (qsizetype i = parts.size() - 2; i >= 0; --i) {
        if (parts.at(i) == folderName)
            return documentsPath + QLatin1Char('/') + parts.mid(i + 1).join(QLatin1Char('/'));
    }
    return {};
}

} // namespace

std::optional<QString> SheetFileName::ownLocalPdf(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isRelative())
        return std::nullopt;
    const QString documentsPath = platform::Paths::documentsDir();
    const QString documents = QFileInfo(documentsPath).canonicalFilePath().isEmpty()
        ? QDir::cleanPath(QFileInfo(documentsPath).absoluteFilePath())
        : QFileInfo(documentsPath).canonicalFilePath();
    if (std::optional<QString> here = resolvedInside(path, documents))
        return here;
    // Records keep the absolute path they were saved with, and the data folder may since have
    // moved. The file is taken from its place in today's documents only when it is there, and by
    // where it then leads: a link or ".." out of the documents is refused all the same.
    const QString moved = movedDocumentPath(path, documentsPath);
    const QFileInfo movedInfo(moved);
    if (moved.isEmpty() || !(movedInfo.exists() || movedInfo.isSymLink()))
        return std::nullopt;
    return resolvedInside(moved, documents);
}

bool SheetFileName::removeLocalPdf(const QString &localPath, QString *error)
{
    const std::optional<QString> own = ownLocalPdf(localPath);
    if (!own) {
        if (error)
            *error = QStringLiteral("%1 is not a sheet PDF in the documents directory").arg(localPath);
        return false;
    }
    const QString path = *own;
    if (QFileInfo::exists(path) && !platform::FileOps::removeFile(path, error))
        return false;
    // Only a sheet's own folder directly in the documents directory goes, and only when empty.
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    const QString documents = QFileInfo(platform::Paths::documentsDir()).canonicalFilePath();
    if (folder.dirName().startsWith(QLatin1String("hoja-"))
        && QFileInfo(folder.absolutePath()).absolutePath() == documents)
        QDir(documents).rmdir(folder.dirName()); // fails, as it should, while anything is inside
    return true;
}

QString SheetFileName::renderedPagePath(int page)
{
    return platform::Paths::documentPath(QStringLiteral("Page%1.pdf").arg(page));
}

QString sheetFileName(const QDateTime &moment)
{
    return SheetFileName(moment).fileName();
}

QString sheetStoragePath(const QString &companyName, const QString &serialNumber, const QString &fileName)
{
    return companyName + QLatin1Char('/') + serialNumber + QLatin1Char('/') + fileName;
}

QString sheetStoragePathFromKey(
    const QString &companyKey, const QString &serialNumber, const QString &fileName)
{
    return sheetStoragePath(empresaKeyForDisplay(companyKey), serialNumber, fileName);
}
