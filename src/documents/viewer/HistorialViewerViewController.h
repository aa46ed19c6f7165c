#pragma once

#include "documents/model/DocumentDownload.h"
#include "documents/model/PendingEntry.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QLabel;
class QToolButton;
class ScreenHeader;

namespace platform {
class PdfView;
class StyledButton;
class WebView;
} // namespace platform

// The document viewer: the PDF of a sent sheet, fetched from the file store into a private local
// copy, shown, and shared from the share button.
//
// Opened by segue (from the pending list or the QR service list) the opener sets PDFSegue and
// pathPDF, and the download starts as the view loads. As the history browser's third page it
// follows the browser's three choices and downloads the chosen document itself.
//
// Whatever was asked last is what the screen shows or says: each request clears the document on
// screen, and a request that fails says so instead of leaving an earlier document in view.
class HistorialViewerViewController : public platform::ViewController
{
    Q_OBJECT
    Q_PROPERTY(bool PDFSegue MEMBER PDFSegue)
    Q_PROPERTY(QString pathPDF MEMBER pathPDF)
    Q_PROPERTY(QString filename MEMBER filename)
    Q_PROPERTY(qint64 indexpend MEMBER indexpend)

public:
    explicit HistorialViewerViewController(QWidget *parent = nullptr);

    QPointer<platform::PdfView> PDFviewer;
    // Loads the same local copy, hidden; the address it has loaded is what a share hands out.
    QPointer<platform::WebView> WebViewer;
    QPointer<platform::StyledButton> EnvBtnIB;
    QPointer<QLabel> Mensaje;
    QPointer<QToolButton> diss;

    // Set by the opener before the view loads.
    QString pathPDF;
    bool PDFSegue = false;
    QString filename;
    qint64 indexpend = 0;
    // The pending list's entry shown (the pending list sets it): a completed share removes it from
    // the stored list. Empty when opened otherwise.
    PendingEntry pendingEntry;

    std::optional<QUrl> WKPDFURL;
    // The history page's choices: document file name, serial number, company database key.
    QString globalFilename;
    QString globalSerie;
    QString globalEmpresa;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void onDidReceiveData(const QVariantMap &userInfo);
    void onDidReceiveData2(const QVariantMap &userInfo);
    void onDidReceiveData3(const QVariantMap &userInfo);

    // What the status line says now ("" while a document is shown).
    QString statusText() const;
    // The local copy on screen, or empty.
    QString shownLocalPath() const { return shownLocal_; }
    DocumentDownload *download() const { return download_; }

    static const QString selectText;
    static const QString loadingText;
    static const QString notSyncedText;
    static const QString notFoundText;
    static const QString downloadFailedText;
    static const QString saveFailedText;
    static const QString unreadableText;

public Q_SLOTS:
    void btnPress();
    void dismissBtn();

Q_SIGNALS:
    // A share sheet of this viewer has closed, its work done (completed) or not.
    void shareFinished(bool completed);

private:
    // Starts showing the first stored one of candidates; notStored is what a miss says.
    void requestDocument(const QStringList &candidates, const QString &notStored);
    void downloadFinished(const DocumentDownload::Result &result);
    void didFinishNavigation();
    void showStatus(const QString &text);
    // Shows the PDF at localPath and offers to share it; false (nothing done) for an empty path. An
    // unreadable file shows its status.
    bool showLocal(const QString &localPath);
    void shareCompleted(bool completed);

    ScreenHeader *header_ = nullptr;
    DocumentDownload *download_ = nullptr;
    QString notStoredText_;
    QString shownLocal_;
};
