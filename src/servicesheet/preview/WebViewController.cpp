#include "servicesheet/preview/WebViewController.h"

#include "common/ConfirmLiveSession.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "platform/ui/Assets.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/web/PdfView.h"
#include "platform/web/WebView.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "servicesheet/model/FolioNumbering.h"
#include "servicesheet/model/ServiceSheetValues.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/SheetSend.h"
#include "servicesheet/preview/SheetPdf.h"
#include "shell/OrientationLock.h"
#include "technician/SignatureText.h"
#include "technician/TechnicianIdentity.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using platform::StyledButton;
using platform::Theme;

namespace {

// A page is printed a moment after it has loaded, and the sheet's PDF made a moment after its
// pages are printed, as the preview has always done.
constexpr int settleMs = 200;

const QString buildFailedTitle = QStringLiteral("Error");
const QString buildFailedText
    = QStringLiteral("No se pudo generar el PDF de la hoja de servicio. La hoja sigue guardada; "
                     "vuelva atrás e inténtelo de nuevo.");

// The technician's signature as base64 PNG, when "FirmaURL" names a readable image.
QString technicianSignature()
{
    const QString path = TechnicianIdentity::currentSignatureFile();
    if (path.isEmpty())
        return {};
    const QImage image(path);
    if (image.isNull()) {
        qCWarning(lcSheet) << "the technician's signature file is not a readable image";
        return {};
    }
    return SignatureText::fromImage(image);
}

} // namespace

WebViewController::WebViewController(QWidget *parent)
    : ViewController(parent)
    , sheet(InProgressSheet::load())
    , name(TechnicianIdentity::name().value_or(QString()))
    , apellido(TechnicianIdentity::apellido().value_or(QString()))
    , date(platform::Clock::now())
{
    setObjectName(QStringLiteral("WebViewController"));
}

WebViewController::~WebViewController() = default;

void WebViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 16);
    outer->setSpacing(10);

    auto *top = new QHBoxLayout;
    DissmissButton = new QToolButton(this);
    DissmissButton->setObjectName(QStringLiteral("DissmissButton"));
    DissmissButton->setAccessibleName(QStringLiteral("Atrás"));
    DissmissButton->setToolTip(QStringLiteral("Atrás"));
    DissmissButton->setIcon(platform::Assets::icon(QStringLiteral("back")));
    DissmissButton->setIconSize(QSize(24, 24));
    DissmissButton->setFixedSize(40, 40);
    DissmissButton->setAutoRaise(true);
    DissmissButton->setCursor(Qt::PointingHandCursor);
    connect(DissmissButton, &QToolButton::clicked, this, &WebViewController::back);
    auto *title = new QLabel(QStringLiteral("Vista previa"), this);
    title->setObjectName(QStringLiteral("Titulo"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Theme::font(Theme::titleSize - 2, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: #1F3A5F; background: transparent;"));
    top->addWidget(DissmissButton);
    top->addWidget(title, 1);
    top->addSpacing(40);
    outer->addLayout(top);

    QFrame *card = screenstyle::makeCard(this, QStringLiteral("pdfCard"));
    auto *cardBox = new QVBoxLayout(card);
    cardBox->setContentsMargins(6, 6, 6, 6);
    PDFviewer = new platform::PdfView(card);
    PDFviewer->setObjectName(QStringLiteral("PDFviewer"));
    PDFviewer->setAccessibleName(QStringLiteral("Hoja de servicio"));
    statusLabel = screenstyle::makeCaption(QStringLiteral("Generando la hoja de servicio…"), card);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setAlignment(Qt::AlignCenter);
    cardBox->addWidget(statusLabel);
    cardBox->addWidget(PDFviewer, 1);
    outer->addWidget(card, 1);

    // The pages are laid out and printed by views that are never on screen.
    webViewer = new platform::WebView(this);
    webViewer->setObjectName(QStringLiteral("webViewer"));
    WKService = new platform::WebView(this);
    WKService->setObjectName(QStringLiteral("WKService"));
    WKPDF = new platform::WebView(this);
    WKPDF->setObjectName(QStringLiteral("WKPDF"));
    for (platform::WebView *hidden : { webViewer.data(), WKService.data(), WKPDF.data() })
        hidden->hide();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    SignatureButton = new StyledButton(QStringLiteral("Firma del cliente"), this);
    SignatureButton->setObjectName(QStringLiteral("SignatureButton"));
    SignatureButton->setAccessibleName(SignatureButton->text());
    SignatureButton->setButtonStyle(StyledButton::Style::Outlined);
    SignatureButton->setMinimumHeight(Theme::controlHeight);
    connect(SignatureButton, &QPushButton::clicked, this, &WebViewController::firmaCliente);
    enviarBtn = new StyledButton(QStringLiteral("Enviar"), this);
    enviarBtn->setObjectName(QStringLiteral("enviarBtn"));
    enviarBtn->setAccessibleName(enviarBtn->text());
    enviarBtn->setMinimumHeight(Theme::controlHeight);
    connect(enviarBtn, &QPushButton::clicked, this, &WebViewController::Enviar);
    buttons->addWidget(SignatureButton, 1);
    buttons->addWidget(enviarBtn, 1);
    outer->addLayout(buttons);
}

void WebViewController::viewDidLoad()
{
    ref = platform::cloud::Database::database().reference();
    connect(webViewer, &platform::WebView::didFinishNavigation, this, &WebViewController::pageFinished);
    connect(WKService, &platform::WebView::didFinishNavigation, this, &WebViewController::pageFinished);
    enter(SendState::Numbering);
}

void WebViewController::viewDidAppear(bool)
{
    lockScreenOrientation(2, 1);
    fillTemplates();
}

void WebViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
    // A covered or closed preview prints nothing more: the next appearance numbers and fills the
    // sheet anew, and a counter written by the send while the preview goes reaches nothing.
    stopNumbering();
    cancelBuild();
}

void WebViewController::enter(SendState state)
{
    state_ = state;
    const bool ready = state == SendState::Ready;
    enviarBtn->setEnabled(ready);
    SignatureButton->setEnabled(ready);
    DissmissButton->setEnabled(state != SendState::Delivering && state != SendState::Gone);
    // From the start of a send the folio is the one on the PDF handed over: a counter that moves
    // now (on another device, or by this very send) must not renumber and rebuild the sheet, or
    // the folio recorded would not be the one the shared and stored PDF shows.
    if (state == SendState::Sharing || state == SendState::Delivering || state == SendState::Gone) {
        stopNumbering();
        cancelBuild();
    }
}

void WebViewController::fillTemplates()
{
    stopNumbering();
    cancelBuild();
    enter(SendState::Numbering);
    statusLabel->setText(QStringLiteral("Generando la hoja de servicio…"));
    statusLabel->show();

    const std::optional<QString> page = sheetpdf::readTemplate(sheetpdf::sheetTemplate);
    if (!page) {
        qCWarning(lcSheet) << "Unable to open and use HTML template files.";
        failBuild(QStringLiteral("sheet template missing"));
        return;
    }
    sheetTemplate_ = *page;
    annexTemplate_.clear();
    if (!DataImage.isEmpty()) {
        const std::optional<QString> annex = sheetpdf::readTemplate(sheetpdf::annexTemplate);
        if (!annex) {
            // Sending a sheet without the photos taken for it would lose them: no PDF is made.
            qCWarning(lcSheet) << "the photo annex template cannot be read";
            failBuild(QStringLiteral("annex template missing"));
            return;
        }
        annexTemplate_ = *annex;
        if (!photosMade_) {
            for (const QImage &photo : std::as_const(DataImage))
                photos_.append(annexPhoto(photo));
            photosMade_ = true;
        }
    }

    // The client's name and signature and the technician's signature may have changed since the
    // last appearance; the sheet itself has not.
    SheetPageSources sources;
    sources.sheet = sheet;
    sources.name = name;
    sources.apellido = apellido;
    sources.clienteName = InProgressSheet::readText(InProgressSheet::ClienteName);
    sources.firmaCliente = InProgressSheet::readText(InProgressSheet::FirmaCliente);
    sources.firmaTecnico = technicianSignature();
    sources.now = platform::Clock::now();
    sheetValues_ = sheetPagePlaceholders(sources);

    startNumbering();
}

void WebViewController::startNumbering()
{
    stopNumbering();
    numbering_ = new FolioNumbering(ref, this);
    connect(numbering_, &FolioNumbering::folioRefused, this,
        [this](const QString &message) { failBuild(QStringLiteral("no folio can be given"), message); });
    numbering_->number(TechnicianIdentity::prefix().value_or(QString()),
        [this](const FolioAssignment &assignment) { folioAssigned(assignment); });
}

void WebViewController::stopNumbering()
{
    if (!numbering_)
        return;
    numbering_->stop();
    numbering_->deleteLater();
    numbering_ = nullptr;
}

void WebViewController::folioAssigned(const FolioAssignment &assignment)
{
    switch (state_) {
    case SendState::Sharing:
    case SendState::Delivering:
    case SendState::Gone:
        return; // numbering has stopped; nothing may rebuild a sheet that is leaving
    case SendState::Rechecking:
        // Nothing has touched the built PDF since the abandoned send: while its folio holds it is
        // still the sheet's, and is not built again.
        if (assignment.FolioDef == FolioDef && assignment.nextFolio == nextFolio) {
            enter(SendState::Ready);
            return;
        }
        break;
    case SendState::Numbering:
    case SendState::Building:
    case SendState::Ready:
    case SendState::Failed:
        break;
    }
    loadPages(assignment);
}

void WebViewController::cancelBuild()
{
    // Deleted later: the step running now may be one of the build's own.
    if (build_)
        build_->deleteLater();
    build_ = nullptr;
}

void WebViewController::afterSettling(std::function<void()> step)
{
    const QPointer<QObject> build = build_;
    platform::MainQueue::after(settleMs, build, [this, build, step = std::move(step)] {
        if (build && build == build_)
            step();
    });
}

void WebViewController::loadPages(const FolioAssignment &assignment)
{
    FolioDef = assignment.FolioDef;
    nextFolio = assignment.nextFolio;
    cancelBuild();
    build_ = new QObject(this);
    WK1 = false;
    WK2 = false;
    PDFData1.clear();
    PDFData2.clear();
    enter(SendState::Building);
    statusLabel->setText(QStringLiteral("Generando la hoja de servicio…"));
    statusLabel->show();

    PlaceholderValues values = sheetValues_;
    values.insert(FolioNumbering::placeholder, htmlText(FolioDef));
    webViewer->loadHTMLString(fillTemplate(sheetTemplate_, values), sheetpdf::templateBaseUrl());
    if (!annexTemplate_.isEmpty()) {
        const PlaceholderValues annex = annexPlaceholders(platform::Clock::now(), FolioDef, photos_);
        WKService->loadHTMLString(fillTemplate(annexTemplate_, annex), sheetpdf::templateBaseUrl());
    }
}

void WebViewController::pageFinished(platform::WebView *view)
{
    if (build_)
        afterSettling([this, view] { capturePage(view); });
}

void WebViewController::capturePage(platform::WebView *view)
{
    const bool sheetPage = view == webViewer;
    QString error;
    const QByteArray pdf = sheetpdf::renderPage(view, &error);
    if (pdf.isEmpty()) {
        qCWarning(lcSheet) << "page not printed:" << error;
        failBuild(error);
        return;
    }
    // The printed pages are kept beside the sheets as they always were; the build goes on from
    // the data even when that copy cannot be written.
    const QString path = SheetFileName::renderedPagePath(sheetPage ? 1 : 2);
    if (platform::FileOps::writeFile(path, pdf, &error))
        qCDebug(lcSheet) << "PDF location:" << path;
    else
        qCWarning(lcSheet) << "printed page not kept:" << error;
    if (sheetPage) {
        PDFData1 = pdf;
        WK1 = true;
    } else {
        PDFData2 = pdf;
        WK2 = true;
    }
    pagesCaptured();
}

void WebViewController::pagesCaptured()
{
    qCDebug(lcSheet) << WK1 << PDFData1.size() << WK2 << PDFData2.size();
    const bool annexNeeded = !annexTemplate_.isEmpty();
    if (!WK1 || (annexNeeded && !WK2))
        return;
    afterSettling([this] { buildSheetPdf(); });
}

void WebViewController::buildSheetPdf()
{
    QString error;
    const QByteArray pdf
        = sheetpdf::joinSheet(PDFData1, annexTemplate_.isEmpty() ? QByteArray() : PDFData2, &error);
    if (pdf.isEmpty()) {
        failBuild(error);
        return;
    }

    const SheetFileName names(date);
    fileNameFb = names.fileName();
    fecha_D = names.dateText();
    hora_D = names.timeText();
    qCDebug(lcSheet) << "El filename es" << names.pdfFileName();
    // The local file is this sheet's alone for as long as the preview lives.
    if (URLpath.isEmpty()) {
        URLpath = SheetFileName::uniqueLocalPdfPath(fileNameFb, &error);
        if (URLpath.isEmpty()) {
            failBuild(error);
            return;
        }
    }
    if (!platform::FileOps::writeFile(URLpath, pdf, &error)) {
        failBuild(error);
        return;
    }
    qCDebug(lcSheet) << "open2" << URLpath;

    if (PDFviewer->loadData(pdf, &error)) {
        PDFviewer->setDisplayMode(platform::PdfView::DisplayMode::SinglePageContinuous);
        PDFviewer->setAutoScales(true);
        PDFviewer->setMinScaleFactor(PDFviewer->scaleFactorForSizeToFit());
    } else {
        qCWarning(lcSheet) << "the sheet's PDF is not shown:" << error;
    }
    WKPDF->loadRequest(QUrl::fromLocalFile(URLpath), 60);
    WKPDFURL = WKPDF->url();

    statusLabel->hide();
    cancelBuild();
    enter(SendState::Ready);
    buildServiceRecords();
    Q_EMIT pdfBuilt(URLpath);
}

void WebViewController::failBuild(const QString &reason, const QString &message)
{
    qCWarning(lcSheet) << "the sheet's PDF was not made:" << reason;
    cancelBuild();
    enter(SendState::Failed);
    statusLabel->setText(QStringLiteral("No se pudo generar la hoja de servicio."));
    statusLabel->show();
    showAlert(this, buildFailedTitle, message.isEmpty() ? buildFailedText : message,
        QStringLiteral("problem"), { closingAction() });
    Q_EMIT pdfFailed(reason);
}

void WebViewController::buildServiceRecords()
{
    QString error;
    records = ::buildServiceRecords(ServiceSheetValues::fromSheet(sheet, FolioDef, fecha_D, hora_D), &error);
    if (!records)
        qCWarning(lcSheet) << "no service records:" << error;
}

void WebViewController::back()
{
    // Nothing was sent or kept for later: the PDF built for this preview, and its folder, go with
    // it (the next preview builds its own).
    if (!isSending() && state_ != SendState::Gone && !URLpath.isEmpty()) {
        QString why;
        if (!SheetFileName::removeLocalPdf(URLpath, &why))
            qCWarning(lcSheet) << "the abandoned preview's PDF stays:" << why;
        URLpath.clear();
    }
    dismiss(true);
}

void WebViewController::Enviar()
{
    if (state_ != SendState::Ready)
        return;
    confirmAndSend();
}

void WebViewController::firmaCliente()
{
    if (state_ != SendState::Ready)
        return;
    performSegue(QLatin1String(servicesheetscreens::toFirmaCliente), this);
}

Folio_S WebViewController::sheetRecord() const
{
    using K = InProgressSheet;
    Folio_S r;
    r.Filename = fileNameFb;
    r.FolioDef_S = FolioDef;
    r.URL_S = URLpath;
    r.Empresa_S = sheet.text(K::Empresa);
    r.Direccion_S = sheet.text(K::Direccion);
    r.Estado_S = sheet.text(K::Estado);
    r.Ciudad_S = sheet.text(K::Ciudad);
    r.Telefono_S = sheet.text(K::Telefono);
    r.Celular_S = sheet.text(K::Celular);
    r.Correo_S = sheet.text(K::Correo);
    r.NumSerie_S = sheet.text(K::NumSerie);
    r.Marca_S = sheet.text(K::Marca);
    r.Modelo_S = sheet.text(K::Modelo);
    r.Equpo_S = sheet.text(K::Equipo);
    r.Preventivo_S = sheet.boolean(K::Preventivo);
    r.Correctivo_S = sheet.boolean(K::Correctivo);
    r.Diagnostico_S = sheet.boolean(K::Diagnostico);
    r.Otro_S = sheet.boolean(K::Otro);
    r.Fecha_S = fecha_D;
    r.Hora_S = hora_D;
    if (const auto user = platform::cloud::Auth::auth().currentUser())
        r.Tecnico_S = user->uid();
    return r;
}

void WebViewController::confirmAndSend()
{
    if (state_ != SendState::Ready)
        return;
    if (WKPDFURL.isValid()) {
        QFile pdf(WKPDFURL.toLocalFile());
        if (pdf.open(QIODevice::ReadOnly))
            qCDebug(lcSheet) << "sending" << pdf.size() << "bytes of" << pdf.fileName();
        else
            qCWarning(lcSheet) << "the sheet's PDF cannot be read:" << pdf.errorString();
    }
    if (!InProgressSheet::readText(InProgressSheet::FirmaCliente).isEmpty()) {
        checkConnectionAndSend();
        return;
    }
    showAlert(this, QStringLiteral("Advertencia"),
        QStringLiteral("¿Seguro que desea enviar el documento sin la firma del cliente?"),
        QStringLiteral("Wrong_pen1xy"),
        { closingAction(QStringLiteral("No")), { QStringLiteral("¡Seguro!"), [self = QPointer(this)] {
                                                    if (self)
                                                        self->checkConnectionAndSend();
                                                } } });
}

void WebViewController::checkConnectionAndSend()
{
    // A second press while the connection is read must not share the sheet twice.
    if (state_ != SendState::Ready)
        return;
    enter(SendState::Sharing);
    ref.root()
        .child(QStringLiteral(".info/connected"))
        .observeSingleEvent(
            this, [this](const platform::cloud::DataSnapshot &snapshot) { shareOrQueue(snapshot.value()); },
            [this](const platform::cloud::CloudError &error) {
                qCWarning(lcSheet) << "connection state not read:" << error.message;
                shareOrQueue({});
            });
}

void WebViewController::shareOrQueue(const QVariant &connected)
{
    if (connected.typeId() == QMetaType::Bool && connected.toBool()) {
        qCDebug(lcSheet) << "connected";
        // Asked before the client gets the PDF and again before anything is written: the sheet
        // stays in progress, with its PDF, for the technician who signs in again.
        if (URLpath.isEmpty() || !WKPDFURL.isValid() || !confirmLiveSession(this, true)) {
            abandonSend();
            return;
        }
        const QStringList excluded { platform::ShareSheet::activityAddToReadingList,
            platform::ShareSheet::activityAssignToContact, platform::ShareSheet::activitySaveToCameraRoll };
        // The share may end after this screen is gone (the screens can close behind an open save
        // dialog): its ending then belongs to no one.
        if (!platform::ShareSheet::present({ QUrl::fromLocalFile(URLpath) }, excluded, enviarBtn,
                [self = QPointer(this)](bool completed) {
                    if (self)
                        self->shareCompleted(completed);
                }))
            abandonSend();
        return;
    }
    qCDebug(lcSheet) << "not connected";
    showAlert(this, QStringLiteral("Sin internet"),
        QStringLiteral("No se pudo establecer conexión con el servidor, los archivos se guardarán "
                       "localmente"),
        QStringLiteral("conexion_nube"),
        { { QStringLiteral("Cancelar"),
              [self = QPointer(this)] {
                  if (self)
                      self->abandonSend();
              } },
            { QStringLiteral("Ok"), [self = QPointer(this)] {
                 if (self)
                     self->saveOffline();
             } } });
}

void WebViewController::abandonSend()
{
    // A preview that is not on view numbers anew when it appears again.
    if (appearanceState() != AppearanceState::Appeared) {
        enter(SendState::Numbering);
        return;
    }
    // While the share sheet or the alert was up another device of the technician may have used this
    // folio: the sheet waits for the counter before it can go again.
    enter(SendState::Rechecking);
    startNumbering();
}

void WebViewController::shareCompleted(bool completed)
{
    // Nothing was shared, or the session is gone: nothing is sent and the technician may try again.
    if (!completed || !confirmLiveSession(this, true)) {
        abandonSend();
        return;
    }
    enter(SendState::Delivering);
    const QString uid = platform::cloud::Auth::auth().currentUser()
        ? platform::cloud::Auth::auth().currentUser()->uid()
        : QString();
    send_ = new SheetSend(this);
    connect(send_, &SheetSend::finished, this, &WebViewController::sendFinished);
    send_->send(sheetRecord(), uid, nextFolio);
}

void WebViewController::sendFinished(const SheetSend::Outcome &outcome)
{
    if (outcome.stayed) {
        // In neither list: the sheet is still the one in progress, and may go again from here.
        abandonSend();
        showAlert(
            this, QStringLiteral("Error"), outcome.message, QStringLiteral("problem"), { closingAction() });
        return;
    }
    enter(SendState::Gone);
    Q_EMIT sheetSent(outcome.sent);
    if (outcome.sent) {
        closeToServicesHome();
        return;
    }
    // The sheet is kept on the device with its PDF; the technician learns why before the screens
    // close.
    showAlert(this, QStringLiteral("Error"), outcome.message, QStringLiteral("problem"),
        { { QStringLiteral("OK"), [self = QPointer(this)] {
               if (self)
                   self->closeToServicesHome();
           } } });
}

void WebViewController::saveOffline()
{
    if (const QString notSaved = SheetSend::saveOffline(sheetRecord()); !notSaved.isEmpty()) {
        // Nothing was stored and nothing cleared: the sheet stays in progress with its PDF.
        abandonSend();
        showAlert(this, QStringLiteral("Error"), notSaved, QStringLiteral("problem"), { closingAction() });
        return;
    }
    qCDebug(lcSheet) << "sheet kept on the device:" << FolioDef;
    enter(SendState::Gone);
    Q_EMIT sheetSent(false);
    closeToServicesHome();
}

void WebViewController::closeToServicesHome()
{
    // The form presented this preview; whoever presented the form closes both at once.
    ViewController *form = presentingViewController();
    ViewController *home = form ? form->presentingViewController() : nullptr;
    if (home) {
        home->dismiss(true);
        return;
    }
    // A new sheet's form is pushed over the services home instead: the preview closes at once and
    // the form leaves the stack, so the finished sheet is never left on view to be sent again.
    QPointer<platform::NavigationController> stack = form ? form->navigationController() : nullptr;
    if (stack && stack->topViewController() == form) {
        dismiss(false, [stack] {
            if (stack)
                stack->popViewController(true);
        });
        return;
    }
    dismiss(true);
}
