/*
 * Serves one folder's entries as a flat list model. setEntries replaces everything in one reset
 * and rebuilds a shown-name-to-row index, which rowOf and the thumbnail notices use. data answers
 * each role from the entry: the name with a trailing slash for folders, a tick or a highlight for
 * chosen files depending on marks_, and a picture from the shared thumbnail cache when thumbnails
 * are on. With no entries and a note set, a single row that cannot be tapped holds the note.
 * Thumbnails that finish later repaint only their own row.
 */
#include "platform/ui/FileBrowserModel.h"

#include "platform/ui/PictureThumbnails.h"
#include "platform/ui/Theme.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

FileBrowserModel::FileBrowserModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // The shared cache announces every finished thumbnail, whichever folder it belongs to;
    // thumbnailReady keeps only those for this folder.
    connect(&PictureThumbnails::shared(), &PictureThumbnails::ready, this, &FileBrowserModel::thumbnailReady);
}

void FileBrowserModel::setIcons(const QIcon &folder, const QIcon &file)
{
    folderIcon_ = folder;
    fileIcon_ = file;
}

QString FileBrowserModel::shownName(const FolderEntry &entry)
{
    return entry.folder ? entry.name + QLatin1Char('/') : entry.name;
}

void FileBrowserModel::setEntries(
    const QString &folder, const QList<FolderEntry> &entries, const QString &note)
{
    beginResetModel();
    folder_ = folder;
    entries_ = entries;
    note_ = note;
    rows_.clear();
    rows_.reserve(entries_.size());
    // Keys are shown names, so a folder "a" ("a/") and a file "a" do not collide.
    for (int i = 0; i < entries_.size(); ++i)
        rows_.insert(shownName(entries_.at(i)), i);
    endResetModel();
}

void FileBrowserModel::showNote(const QString &folder, const QString &note)
{
    setEntries(folder, {}, note);
}

void FileBrowserModel::setChosenNames(const QSet<QString> &names)
{
    if (names == chosen_)
        return;
    chosen_ = names;
    // One signal over all rows repaints the marks at once; the note row has nothing to mark.
    if (!entries_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(entries_.size()) - 1));
}

int FileBrowserModel::rowOf(const QString &shownName) const
{
    return rows_.value(shownName, -1);
}

int FileBrowserModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The note row exists only when a note is set: an empty folder with an empty note gives zero
    // rows.
    if (entries_.isEmpty())
        return note_.isEmpty() ? 0 : 1;
    return int(entries_.size());
}

Qt::ItemFlags FileBrowserModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || entries_.isEmpty())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

QVariant FileBrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Answered before the note check, so the note row gets the same height as an entry row.
    if (role == Qt::SizeHintRole)
        return QSize(0, rowHeight_);
    if (entries_.isEmpty()) {
        if (role == Qt::DisplayRole)
            return note_;
        if (role == Qt::ForegroundRole)
            return Theme::secondaryText();
        return {};
    }
    if (index.row() >= entries_.size())
        return {};
    const FolderEntry &entry = entries_.at(index.row());
    // chosen_ holds bare file names, not shown names; a folder is never chosen.
    const bool chosen = !entry.folder && chosen_.contains(entry.name);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shownName(entry);
    case FolderRole:
        return entry.folder;
    case Qt::DecorationRole:
        if (entry.folder)
            return folderIcon_;
        if (!thumbnails_)
            return fileIcon_;
        return PictureThumbnails::shared().thumbnail(
            QDir(folder_).filePath(entry.name), entry.size, entry.modifiedMs);
    case ThumbnailFailedRole: {
        bool failed = false;
        // Called only for its failure flag; the returned picture is not used.
        if (thumbnails_ && !entry.folder)
            PictureThumbnails::shared().thumbnail(
                QDir(folder_).filePath(entry.name), entry.size, entry.modifiedMs, &failed);
        return failed;
    }
    case Qt::CheckStateRole:
        if (marks_ == Marks::Tick && !entry.folder)
            return chosen ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (marks_ == Marks::Highlight && chosen)
            return Theme::accentTint();
        return {};
    default:
        return {};
    }
}

void FileBrowserModel::thumbnailReady(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int row = rowOf(name);
    // The name alone could match a same-named file in another folder: with folder_ "/a" and path
    // "/b/x.jpg", rowOf("x.jpg") may find a row, but "/a/x.jpg" differs from path, so no repaint
    // happens.
    if (row >= 0 && QDir(folder_).filePath(name) == path)
        Q_EMIT dataChanged(index(row), index(row), { Qt::DecorationRole, ThumbnailFailedRole });
}

} // namespace platform
