#pragma once

#include "platform/ui/WindowOverlay.h"

#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QFrame;

namespace platform {

class AlertButton;

// The device's file browser: a sheet inside the phone window, in the application's look, where a
// person moves through folders and saves a file under a folder and name of their choice, or picks
// one or several files to open. It is modal within its window like the alert.
//
// Saving over an existing file asks first; a name that cannot be a file, a folder that cannot be
// read or written and the like show a Spanish message on the sheet, which stays open to mend it.
// The completion runs exactly once: with the chosen paths, or with none when the person cancels
// or the presenter goes away.
class FileBrowser : public WindowOverlay
{
    Q_OBJECT
public:
    enum class Mode { Save, OpenOne, OpenMany };
    using Completion = std::function<void(const QStringList &paths)>;

    FileBrowser(Mode mode, const QString &title, QWidget *parent = nullptr);
    ~FileBrowser() override;

    // Where a person keeps documents and pictures. The documents folder is made when missing, as
    // the device always has one; both fall back to the home folder.
    static QString documentsFolder();
    static QString picturesFolder();
    // The picture files the application can read.
    static QStringList imagePatterns();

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

    // What a person sees and does. Rows are the folder's subfolders (ending in "/") then its files.
    QStringList entryNames() const;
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
    void markChosen();
    void showError(const QString &text);
    void updateAcceptButton();
    void rowActivated(QListWidgetItem *item);
    // Save: why the typed name cannot be a file here, or empty.
    QString nameProblem(const QString &name) const;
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

    QFrame *panel_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    QLabel *folderLabel_ = nullptr;
    QLabel *pathLabel_ = nullptr;
    QListWidget *list_ = nullptr;
    QLineEdit *nameField_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    AlertButton *acceptButton_ = nullptr;
    AlertButton *cancelButton_ = nullptr;
};

} // namespace platform
