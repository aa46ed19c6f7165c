#pragma once

#include "platform/ui/FolderListing.h"
#include "platform/ui/WindowOverlay.h"

#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QFrame;

namespace platform {

class AlertButton;
class FileBrowserModel;

// The device's file browser: a sheet inside the phone window, in the application's look, where a
// person moves through folders and saves a file under a folder and name of their choice, or picks
// one or several files to open. It is modal within its window like the alert.
//
// Saving over an existing file asks first; a name that cannot be a file, a folder that cannot be
// read or written and the like show a Spanish message on the sheet, which stays open to mend it.
// The completion runs exactly once: with the chosen paths, or with none when the person cancels
// or the presenter goes away.
//
// A folder is read in the background (it may hold tens of thousands of pictures): the sheet says
// it is opening the folder until the rows come, and the rows of a folder left meanwhile never do.
// An opened folder shows its top.
//
// Photos is the photo picker's way of choosing several pictures, Picture the way of choosing one
// (a photographed QR label): pictures show as a grid of thumbnails, drawn in the background and
// kept for the run, and the browser opens in the folder its mode last chose a picture from in this
// run (else the pictures folder, else the home folder). Each mode keeps its own folder: a label
// photographed into one folder does not move where the sheet's photos are looked for.
//
// Taps are a phone's: the second click of a double click is not a tap of its own. It would land
// on whatever the first one brought, the first picture of a folder it opened.
class FileBrowser : public WindowOverlay
{
    Q_OBJECT
public:
    enum class Mode { Save, OpenOne, OpenMany, Photos, Picture };
    using Completion = std::function<void(const QStringList &paths)>;

    FileBrowser(Mode mode, const QString &title, QWidget *parent = nullptr);
    ~FileBrowser() override;

    // Where a person keeps documents and pictures. The documents folder is made when missing, as
    // the device always has one; both fall back to the home folder.
    static QString documentsFolder();
    static QString picturesFolder();
    // The picture files the application can read.
    static QStringList imagePatterns();
    // Where Photos or Picture opens: the folder that mode last chose a picture from in this run,
    // while it exists, else the pictures folder. forgetPictureFolders starts the run's memory
    // afresh (for tests).
    static QString pictureFolder(Mode mode);
    static void forgetPictureFolders();

    Mode mode() const { return mode_; }
    QString title() const;

    // Shows a folder; false (and the message shown) when it cannot be read.
    bool setDirectory(const QString &path);
    QString directory() const { return directory_; }
    // Save: the proposed name. A name typed without an extension gets defaultSuffix.
    void setFileName(const QString &name);
    QString fileName() const;
    void setDefaultSuffix(const QString &suffix) { defaultSuffix_ = suffix; }
    // Open: only files matching these patterns (e.g. "*.png") are listed; folders always are.
    void setNameFilters(const QStringList &patterns);

    bool show(QWidget *anyWidgetInTheWindow, Completion completion, bool animated = true);
    bool isShown() const { return isAttached(); }
    static FileBrowser *visible(QWidget *window = nullptr);

    // What a person sees and does. Rows are the folder's subfolders (ending in "/") then its files;
    // none while the folder is being read.
    QStringList entryNames() const;
    bool isReadingFolder() const { return reading_; }
    // A folder row opens the folder; a file row takes its name (save), or is chosen (open one) or
    // ticked on and off (open many). False when there is no such row.
    bool tapEntry(const QString &name);
    void goUp();
    QStringList chosenFiles() const;
    QString errorText() const;
    QString acceptTitle() const;
    // Presses the main button: saves (asking before replacing), or opens the chosen files.
    bool accept();
    void cancel();
    QWidget *panel() const;

protected:
    void presenterDestroyed() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void refresh();
    void showEntries(const QList<FolderEntry> &entries);
    void layOutRows();
    void sizeGrid();
    void markChosen();
    void showError(const QString &text);
    void updateAcceptButton();
    void rowActivated(int row);
    // Save: why the typed name cannot be a file here, or empty.
    QString nameProblem(const QString &name) const;
    bool choosesMany() const { return mode_ == Mode::OpenMany || mode_ == Mode::Photos; }
    bool showsPictures() const { return mode_ == Mode::Photos || mode_ == Mode::Picture; }
    void confirmReplace(const QString &path);
    void finish(const QStringList &paths);
    void placePanel();
    void elidePath();

    Mode mode_;
    QString title_;
    QString directory_;
    QString defaultSuffix_;
    QStringList nameFilters_;
    QStringList chosen_;
    Completion completion_;
    bool finished_ = false;
    bool reading_ = false;
    // Which reading of a folder the rows wait for: an earlier one that comes late is dropped.
    quint64 readingGeneration_ = 0;

    QFrame *panel_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *folderLabel_ = nullptr;
    QLabel *pathLabel_ = nullptr;
    QListView *list_ = nullptr;
    FileBrowserModel *model_ = nullptr;
    QLineEdit *nameField_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    AlertButton *acceptButton_ = nullptr;
    AlertButton *cancelButton_ = nullptr;
};

} // namespace platform
