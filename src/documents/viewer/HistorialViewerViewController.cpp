/*
 * Shows one stored PDF with a share button, in two roles. Opened by segue (PDFSegue with pathPDF),
 * it requests that document as soon as it loads. Otherwise three HistoryNotifications set the
 * company, the serial and the file, and a request starts when a file arrives with the other two
 * already known. requestDocument resets the display and starts DocumentDownload over the candidate
 * paths; downloadFinished turns the outcome into a status text or a call to showLocal. showLocal
 * loads the file into PdfView and also into a hidden WebView; the PDF and the share button appear
 * only when that web load finishes for the same file.
 */
#include "documents/viewer/HistorialViewerViewController.h"

#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "documents/model/DocumentLocation.h"
#include "documents/model/HistoryNotifications.h"
#include "platform/app/Log.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/web/PdfView.h"
#include "platform/web/WebView.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Theme;
using Outcome = DocumentDownload::Outcome;

// The texts showStatus can put in Mensaje, one for each state the viewer can be in.
const QString HistorialViewerViewController::selectText = QStringLiteral("Selecciona un documento");
const QString HistorialViewerViewController::loadingText = QStringLiteral("Descargando documento…");
const QString HistorialViewerViewController::notSyncedText = QStringLiteral("Documento no sincronizado");
const QString HistorialViewerViewController::notFoundText = QStringLiteral("El documento no existe");
const QString HistorialViewerViewController::downloadFailedText
    = QStringLiteral("No se pudo descargar el documento. Revisa tu conexión e intenta de nuevo.");
const QString HistorialViewerViewController::saveFailedText
    = QStringLiteral("No se pudo guardar el documento en el dispositivo.");
const QString HistorialViewerViewController::unreadableText
    = QStringLiteral("El documento está dañado y no se puede mostrar.");

HistorialViewerViewController::HistorialViewerViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("HistorialViewerViewController"));
    setTitle(QStringLiteral("Documento"));
}

void HistorialViewerViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header's close button becomes diss and dismisses the viewer.
    header_ = new ScreenHeader(QStringLiteral("Documento"), ScreenHeader::Leading::Close, this);
    diss = header_->leadingButton();
    diss->setObjectName(QStringLiteral("diss"));
    connect(diss, &QToolButton::clicked, this, &HistorialViewerViewController::dismissBtn);
    layout->addWidget(header_);

    auto *content = new QWidget(this);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    // PDFviewer and Mensaje share grid cell 0,0. showStatus and didFinishNavigation decide which
    // one is visible.
    PDFviewer = new platform::PdfView(content);
    PDFviewer->setObjectName(QStringLiteral("PDFviewer"));
    grid->addWidget(PDFviewer, 0, 0);
    Mensaje = new QLabel(content);
    Mensaje->setObjectName(QStringLiteral("Mensaje"));
    Mensaje->setAlignment(Qt::AlignCenter);
    Mensaje->setWordWrap(true);
    Mensaje->setMargin(32);
    Mensaje->setFont(Theme::font(Theme::bodySize));
    Mensaje->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(Theme::secondaryText().name()));
    grid->addWidget(Mensaje, 0, 0);
    layout->addWidget(content, 1);

    // The web view is hidden and never added to a layout. It only loads the local file, and its
    // URL is what btnPress shares.
    WebViewer = new platform::WebView(this);
    WebViewer->setObjectName(QStringLiteral("WebViewer"));
    WebViewer->hide();

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(screenstyle::pageMargin, 12, screenstyle::pageMargin, 16);
    EnvBtnIB = new platform::StyledButton(QStringLiteral("Compartir"), this);
    EnvBtnIB->setObjectName(QStringLiteral("EnvBtnIB"));
    EnvBtnIB->setMinimumHeight(Theme::controlHeight);
    connect(EnvBtnIB, &QPushButton::clicked, this, &HistorialViewerViewController::btnPress);
    bar->addWidget(EnvBtnIB);
    layout->addLayout(bar);
}

void HistorialViewerViewController::viewDidLoad()
{
    // Opened by segue the viewer is a screen of its own and needs its way back; as the browser's
    // page the browser's header closes everything.
    header_->setVisible(PDFSegue);
    // The share button and the PDF stay hidden until a document has finished loading.
    EnvBtnIB->hide();
    PDFviewer->hide();
    // requestDocument uses download_, so no request can start before this line runs.
    download_ = new DocumentDownload(this);
    connect(download_, &DocumentDownload::finished, this, &HistorialViewerViewController::downloadFinished);
    connect(WebViewer, &platform::WebView::didFinishNavigation, this,
        &HistorialViewerViewController::didFinishNavigation);

    HistoryNotifications::observe(this, HistoryNotifications::didReceiveData,
        [this](const QVariantMap &info) { onDidReceiveData(info); });
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu2,
        [this](const QVariantMap &info) { onDidReceiveData2(info); });
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu,
        [this](const QVariantMap &info) { onDidReceiveData3(info); });

    showStatus(selectText);
    if (PDFSegue) {
        qCDebug(lcDocs).noquote() << pathPDF;
        // The opener hands one path; the document is looked for as the history looks for it.
        requestDocument(storagePathCandidates(pathPDF), notSyncedText);
    }
}

void HistorialViewerViewController::viewWillDisappear(bool)
{
    // Once cleared, a NotStored outcome no longer falls back to the set-aside PDF, and a completed
    // share no longer removes the pending entry.
    PDFSegue = false;
}

void HistorialViewerViewController::onDidReceiveData(const QVariantMap &userInfo)
{
    const auto company = HistoryNotifications::value(
        userInfo, HistoryNotifications::selectedTextKey, HistoryNotifications::Report::Quiet);
    if (!company)
        return;
    // The company name has '.' replaced by ':', for example "a.b" becomes "a:b". The serial and
    // the file name are stored unchanged.
    globalEmpresa = QString(*company).replace(QLatin1Char('.'), QLatin1Char(':'));
    // The equipment and document chosen before belong to the company before: a document chosen
    // next must never be looked for under the new company with the old serial number.
    globalSerie.clear();
    globalFilename.clear();
    qCDebug(lcDocs).noquote() << "Empresa de Pagina 3: " + globalEmpresa;
}

void HistorialViewerViewController::onDidReceiveData3(const QVariantMap &userInfo)
{
    const auto serial = HistoryNotifications::value(
        userInfo, HistoryNotifications::selectedTextKey, HistoryNotifications::Report::Quiet);
    if (!serial)
        return;
    globalSerie = *serial;
    // A new serial makes the previously chosen file belong to another equipment, so it is dropped.
    globalFilename.clear();
    qCDebug(lcDocs).noquote() << "NumeroSerie de pagina 3: " + globalSerie;
}

void HistorialViewerViewController::onDidReceiveData2(const QVariantMap &userInfo)
{
    const auto file = HistoryNotifications::value(
        userInfo, HistoryNotifications::fileNameKey, HistoryNotifications::Report::Quiet);
    if (!file)
        return;
    globalFilename = *file;
    qCDebug(lcDocs).noquote() << "fileName de pagina 3: " + globalFilename;
    // The file name is kept but nothing is fetched until both the company and the serial are
    // known.
    if (globalEmpresa.isEmpty() || globalSerie.isEmpty()) {
        qCDebug(lcDocs) << "document chosen without a company and equipment; ignored";
        return;
    }
    const QStringList candidates = storagePathCandidates(globalEmpresa, globalSerie, globalFilename);
    // Set to the first candidate; after a successful download, downloadFinished replaces it with
    // the path that was actually fetched.
    pathPDF = candidates.first();
    qCDebug(lcDocs).noquote() << "patron " + pathPDF;
    requestDocument(candidates, notFoundText);
}

void HistorialViewerViewController::requestDocument(const QStringList &candidates, const QString &notStored)
{
    // The caller picks the text for a missing document: notSyncedText when opened by segue,
    // notFoundText when picked from the history.
    notStoredText_ = notStored;
    // Clearing the shown file and the share URL means a web load still finishing for the previous
    // document fails the check in didFinishNavigation.
    shownLocal_.clear();
    WKPDFURL.reset();
    EnvBtnIB->hide();
    PDFviewer->clear();
    showStatus(loadingText);
    download_->start(candidates);
}

void HistorialViewerViewController::downloadFinished(const DocumentDownload::Result &result)
{
    switch (result.outcome) {
    case Outcome::Saved:
        break;
    case Outcome::NotStored:
        qCDebug(lcDocs).noquote() << result.error;
        // In segue mode, a document missing from storage falls back to the local file pendingEntry
        // sets aside. When that path is empty, showLocal returns false and the not-stored text is
        // shown.
        if (PDFSegue && showLocal(pendingEntry.setAsidePdf()))
            return;
        showStatus(notStoredText_);
        return;
    case Outcome::Unavailable:
    case Outcome::FetchFailed:
        qCDebug(lcDocs).noquote() << result.error;
        showStatus(downloadFailedText);
        return;
    case Outcome::SaveFailed:
        showStatus(saveFailedText);
        return;
    }
    // On success, pathPDF becomes the storage path that was actually downloaded.
    pathPDF = result.storagePath;
    if (showLocal(result.localPath))
        qCDebug(lcDocs).noquote() << "pdf successfully saved!";
}

bool HistorialViewerViewController::showLocal(const QString &localPath)
{
    // False tells the caller nothing was shown, so it can show a status of its own.
    if (localPath.isEmpty())
        return false;
    QString error;
    if (!PDFviewer->loadFile(localPath, &error)) {
        qCDebug(lcDocs).noquote() << error;
        showStatus(unreadableText);
        // True even though the file could not be read, because the status shown here already tells
        // the user what happened.
        return true;
    }
    PDFviewer->setDisplayMode(platform::PdfView::DisplayMode::SinglePageContinuous);
    PDFviewer->setAutoScales(true);
    // The minimum zoom is the fit-to-size scale, so the page cannot be zoomed out beyond fitting
    // the view.
    PDFviewer->setMinScaleFactor(PDFviewer->scaleFactorForSizeToFit());
    shownLocal_ = localPath;
    WebViewer->loadRequest(QUrl::fromLocalFile(localPath), 60);
    return true;
}

void HistorialViewerViewController::didFinishNavigation()
{
    // A load finishing for a document no longer asked for changes nothing.
    if (shownLocal_.isEmpty() || download_->isRunning()
        || WebViewer->url() != QUrl::fromLocalFile(shownLocal_))
        return;
    WKPDFURL = WebViewer->url();
    EnvBtnIB->show();
    Mensaje->hide();
    PDFviewer->show();
}

void HistorialViewerViewController::showStatus(const QString &text)
{
    PDFviewer->hide();
    Mensaje->setText(text);
    Mensaje->show();
}

QString HistorialViewerViewController::statusText() const
{
    return Mensaje && Mensaje->isVisibleTo(this) ? Mensaje->text() : QString();
}

void HistorialViewerViewController::btnPress()
{
    qCDebug(lcDocs).noquote() << "pressed";
    const QUrl url = WebViewer->url();
    // Only the file currently shown is shared; any other URL in the web view does nothing.
    if (url.isEmpty() || shownLocal_.isEmpty() || url != QUrl::fromLocalFile(shownLocal_))
        return;
    platform::ShareSheet::present({ url },
        { platform::ShareSheet::activityAddToReadingList, platform::ShareSheet::activityAssignToContact,
            platform::ShareSheet::activitySaveToCameraRoll },
        EnvBtnIB, [this](bool completed) { shareCompleted(completed); });
}

void HistorialViewerViewController::shareCompleted(bool completed)
{
    if (completed) {
        // In segue mode, a completed share removes the pending entry at indexpend. The entry is
        // cleared only when that removal succeeds, so it is not removed twice.
        if (PDFSegue && !pendingEntry.isEmpty() && removePendingEntry(pendingEntry, indexpend))
            pendingEntry = {};
        qCDebug(lcDocs).noquote() << "Succes";
    }
    // Emitted whether or not the share completed.
    Q_EMIT shareFinished(completed);
}

void HistorialViewerViewController::dismissBtn()
{
    dismiss(true);
}
