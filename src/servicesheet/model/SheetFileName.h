#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The names a sheet is found by, all from one moment (the preview's creation), every number plain
// and unpadded: 7 March 2019 at 9:05 gives the file name NUV_7-3-2019_9-5, the date text 7:3:2019
// and the time text 9:5. The document screens rebuild the file name from the stored date and time
// texts, so the three must keep exactly this form.
class SheetFileName
{
public:
    // The calendar components of `moment` in local time.
    explicit SheetFileName(const QDateTime &moment);
    // The current moment of platform::Clock.
    static SheetFileName now();

    QString fileName() const; // NUV_7-3-2019_9-5 (no extension)
    QString pdfFileName() const; // NUV_7-3-2019_9-5.pdf
    QString localPdfPath() const; // in the documents directory
    QString dateText() const; // 7:3:2019
    QString timeText() const; // 9:5

    // "NUV_" + date text + "_" + time text, each ":" turned into "-".
    static QString fromDateAndTimeTexts(const QString &dateText, const QString &timeText);
    // The names of a stored date and time text ("7:3:2019", "9:5"); nullopt when they are not a
    // real calendar date and time of that form.
    static std::optional<SheetFileName> fromTexts(const QString &dateText, const QString &timeText);
    // The names of the minute after this one (9:59 is followed by 10:0, 31 December by 1 January).
    SheetFileName nextMinute() const;
    // <documents>/<fileName>.pdf
    static QString localPdfPathFor(const QString &fileName);
    // A local path for one sheet's PDF that no other sheet has: <fileName>.pdf in a folder of its
    // own, made now in the documents directory. Two sheets of the same minute share a file name
    // (the name the file store and the document screens know), never a local file. Empty, with
    // *error set, when the folder cannot be made.
    static QString uniqueLocalPdfPath(const QString &fileName, QString *error = nullptr);
    // Where the sheet PDF named by path really lies, when the application may treat it as its own:
    // path made absolute and resolved (links followed, "." and ".." gone) must lie inside the
    // documents directory. Nothing for a relative path or one that leads anywhere else: a stored
    // record naming such a file is never uploaded or deleted. A file that does not exist counts by
    // where it would be. A path written under an earlier place of the data folder (moved, restored,
    // or --data-dir on a copy) is taken by what follows its last "Documents" folder, when that file
    // is in today's documents directory, and is then held to the same rule.
    static std::optional<QString> ownLocalPdf(const QString &path);
    // Deletes a sheet's local PDF once the hosted services hold it (a file already gone is no
    // error), then the folder of its own that uniqueLocalPdfPath made, if nothing else is in it.
    // False, with *error set, when the file stays, and for a path that is not the application's own
    // (ownLocalPdf), which is left alone.
    static bool removeLocalPdf(const QString &path, QString *error = nullptr);
    // The rendered pages: <documents>/Page1.pdf (the sheet) and Page2.pdf (the photo annex).
    static QString renderedPagePath(int page);

private:
    SheetFileName(const QDate &date, const QTime &time);

    int day_;
    int month_;
    int year_;
    int hour_;
    int minute_;
};

QString sheetFileName(const QDateTime &moment);

// Where the sheet's PDF lies in the file store: the company name as typed ("." kept), "/", the
// serial number, "/", the file name without extension.
QString sheetStoragePath(const QString &companyName, const QString &serialNumber, const QString &fileName);
// The same from a company's database key, whose ":" are turned back into ".".
QString sheetStoragePathFromKey(
    const QString &companyKey, const QString &serialNumber, const QString &fileName);
