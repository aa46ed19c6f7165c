#pragma once

#include "platform/ui/FolderListing.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QSet>

namespace platform {

// The rows of the file browser: one folder's entries, folders first, each folder's name ending in
// "/". Files can be marked chosen: ticked (several may be chosen) or highlighted (one). In the
// photo view a picture's decoration is its thumbnail, drawn in the background, and none until then.
//
// With no entries the model shows one row that cannot be tapped: the note (the folder is being
// read, or is empty).
class FileBrowserModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { FolderRole = Qt::UserRole + 1, ThumbnailFailedRole };
    enum class Marks { None, Highlight, Tick };

    explicit FileBrowserModel(QObject *parent = nullptr);

    void setIcons(const QIcon &folder, const QIcon &file);
    void setMarks(Marks marks) { marks_ = marks; }
    void setShowsThumbnails(bool thumbnails) { thumbnails_ = thumbnails; }
    // The height of a row in the plain list (the photo grid's cells have their own).
    void setRowHeight(int height) { rowHeight_ = height; }
    bool showsThumbnails() const { return thumbnails_; }

    // Replaces every row at once: a folder of tens of thousands of files is one change, not one each.
    void setEntries(const QString &folder, const QList<FolderEntry> &entries, const QString &note);
    // Empties the rows and shows the note alone.
    void showNote(const QString &folder, const QString &note);
    void setChosenNames(const QSet<QString> &names);

    QString folder() const { return folder_; }
    const QList<FolderEntry> &entries() const { return entries_; }
    // The row of an entry by its shown name ("Clientes/", "foto.jpg"), or -1.
    int rowOf(const QString &shownName) const;
    static QString shownName(const FolderEntry &entry);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void thumbnailReady(const QString &path);

    QString folder_;
    QList<FolderEntry> entries_;
    QHash<QString, int> rows_;
    QString note_;
    QSet<QString> chosen_;
    QIcon folderIcon_;
    QIcon fileIcon_;
    Marks marks_ = Marks::None;
    bool thumbnails_ = false;
    int rowHeight_ = 44;
};

} // namespace platform
