#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "platform/ui/ViewController.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/ServiceRecords.h"
#include "servicesheet/model/SheetPlaceholders.h"
#include "servicesheet/model/SheetSend.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class FolioNumbering;
struct FolioAssignment;
class QLabel;

class QToolButton;

namespace platform {
class PdfView;
class StyledButton;
class WebView;
} // namespace platform

// The preview of a finished sheet. It fills the sheet page and, when there are photos, the photo
// annex with the sheet, the technician's and the client's names and signatures; has the sheet
// numbered; prints both pages, joins them into the sheet's PDF, stores it and shows it. From here
// the client signs (the screen fills and prints everything anew when it is shown again) and the
// technician sends the sheet.
//
// Each appearance numbers the sheet once. Every folio the numbering hands over (a change of the
// technician's counter while the preview is open included) fills both pages anew from their
// templates and starts a new build; a build that a newer folio overtook is dropped, so the stored
// PDF always carries the folio in FolioDef. Sending and signing are enabled only while the stored
// PDF is that of the latest build, photos included.
//
// Where the sheet stands is one state (SendState). From the start of a send the folio stays the one
// on the PDF handed over: numbering stops. Every send that ends with nothing sent or kept (the
// share cancelled, "Cancelar" on the offline alert, a session that ended or could not be checked,
// a queue or list that could not take the sheet) numbers the sheet again: the sheet can go again
// once the counter has answered, with the same PDF when the folio still holds, renumbered and
// built anew when it moved.
class WebViewController : public platform::ViewController
{
    Q_OBJECT
    // Set by the form before the preview loads.
    Q_PROPERTY(QList<QImage> DataImage MEMBER DataImage)

public:
    explicit WebViewController(QWidget *parent = nullptr);
    ~WebViewController() override;

    // The sheet as it was stored when the preview was made, and the technician's name.
    InProgressSheet sheet;
    QString name;
    QString apellido;
    // The photos of the annex, in order.
    QList<QImage> DataImage;
    // The moment the preview was made: the sheet's file name, date and time texts come from it.
    QDateTime date;

    platform::cloud::DatabaseReference ref;
    // The sheet's folio and the counter value the online send stores.
    QString FolioDef;
    QString nextFolio;
    // Set at each build: the file name (no extension), the date and time texts, the local PDF's
    // path, and the URL the PDF view reports for it.
    QString fileNameFb;
    QString fecha_D;
    QString hora_D;
    QString URLpath;
    QUrl WKPDFURL;
    // The printed sheet page and photo annex of the latest build, and whether each is in.
    bool WK1 = false;
    bool WK2 = false;
    QByteArray PDFData1;
    QByteArray PDFData2;
    // The sheet's database records, made after each build (nothing when nobody is signed in).
    std::optional<ServiceRecords> records;

    // Outlets.
    QPointer<platform::PdfView> PDFviewer;
    QPointer<platform::WebView> webViewer;
    QPointer<platform::WebView> WKPDF;
    QPointer<platform::WebView> WKService;
    QPointer<platform::StyledButton> enviarBtn;
    QPointer<platform::StyledButton> SignatureButton;
    QPointer<QToolButton> DissmissButton;
    QPointer<QLabel> statusLabel;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    enum class SendState {
        Numbering, // waiting for a folio; nothing to send
        Building, // a folio is in and its pages and PDF are being made
        Ready, // the stored PDF is the latest build's: it may be signed and sent
        // A send ended with nothing sent: the PDF is kept until the counter says whether its folio
        // still holds.
        Rechecking,
        Failed, // no PDF (the build failed, or no folio can be given), and the technician told
        Sharing, // the connection, the session and the share sheet or offline alert: nothing written
        Delivering, // the sheet is being recorded and stored
        Gone, // sent, or kept on the device: the preview is closing
    };
    SendState sendState() const { return state_; }

    // The stored PDF is the latest build's.
    bool isPdfReady() const { return state_ == SendState::Ready; }
    // A send is under way: from the connection check until the sheet has gone (or the technician
    // turned back).
    bool isSending() const { return state_ == SendState::Sharing || state_ == SendState::Delivering; }

    // The sheet as the upload queue keeps it: the sheet's values, its names and its folio.
    Folio_S sheetRecord() const;

public Q_SLOTS:
    // Back to the form.
    void back();
    // `Enviar:`.
    void Enviar();
    // Opens the client's name and signature screen.
    void firmaCliente();

    // Asks first when the client has not signed, then checks the connection.
    virtual void confirmAndSend();
    // Reads the connection once: online the PDF is shared, offline the sheet may stay on the device.
    virtual void checkConnectionAndSend();
    // Keeps the sheet in the upload queue with its PDF at URLpath and returns to the services home.
    virtual void saveOffline();

Q_SIGNALS:
    // A build stored the sheet's PDF at path.
    void pdfBuilt(const QString &path);
    // A build failed; the technician has been told.
    void pdfFailed(const QString &reason);
    // The sheet left the preview: sent, or kept on the device (queued).
    void sheetSent(bool sent);

protected:
    // Makes `records` from the sheet, its folio and its date and time texts.
    virtual void buildServiceRecords();

private:
    // Every change of state goes through here: it enables what the state allows, and numbering
    // stops once a send starts or the sheet is gone.
    void enter(SendState state);
    void fillTemplates();
    void startNumbering();
    void stopNumbering();
    void folioAssigned(const FolioAssignment &assignment);
    void loadPages(const FolioAssignment &assignment);
    void pageFinished(platform::WebView *view);
    void capturePage(platform::WebView *view);
    void pagesCaptured();
    void buildSheetPdf();
    void cancelBuild();
    // Runs step a moment later as part of the build in progress; dropped with that build.
    void afterSettling(std::function<void()> step);
    void failBuild(const QString &reason, const QString &message = QString());
    void shareOrQueue(const QVariant &connected);
    void abandonSend();
    void shareCompleted(bool completed);
    void sendFinished(const SheetSend::Outcome &outcome);
    void closeToServicesHome();

    QString sheetTemplate_;
    QString annexTemplate_;
    PlaceholderValues sheetValues_;
    QList<AnnexPhoto> photos_;
    bool photosMade_ = false;
    QPointer<FolioNumbering> numbering_;
    // The build in progress: its delayed steps run with it as their context, so a build that a
    // newer folio overtook, or that the preview left, is dropped with it.
    QPointer<QObject> build_;
    SendState state_ = SendState::Numbering;
    QPointer<SheetSend> send_;
};
