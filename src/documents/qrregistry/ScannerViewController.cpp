/*
 * Full-screen camera scanner. QrCameraPane reports each code it reads through codeRead, and lookUp
 * resolves that code once through lookUpQrLabel. A known label stores its company and serial and
 * segues to the service list. An unknown label is stored under "QrReaded", the camera is blurred,
 * and an alert asks whether to register it. Incomplete or failed answers show a problem on the
 * pane. lookup_ is the context of the pending lookup; starting a new lookup or leaving the screen
 * deletes it.
 */
#include "documents/qrregistry/ScannerViewController.h"

#include "common/QrCameraPane.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "documents/DocumentScreens.h"
#include "documents/model/QrLabelLookup.h"
#include "documents/qrregistry/QrViewTableController.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"

#include <QGraphicsBlurEffect>
#include <QKeyEvent>
#include <QPushButton>

using platform::cloud::Database;

ScannerViewController::ScannerViewController(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("Escanear QR"));
}

ScannerViewController::~ScannerViewController() = default;

void ScannerViewController::viewDidLoad()
{
    // The black window colour fills the view behind the camera pane.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    pane_ = new QrCameraPane(this);
    pane_->setGeometry(rect());
    connect(pane_, &QrCameraPane::codeRead, this, &ScannerViewController::lookUp);
    // The close button is created after the pane and raised again after setUpCamera, so it stays
    // stacked above the camera view.
    ButtDismiss = screenstyle::makeFloatingCloseButton(this, QStringLiteral("ButtDismiss"), true);
    ButtDismiss->move(16, 16);
    connect(ButtDismiss, &QPushButton::clicked, this, &ScannerViewController::ButtonDismiss);
    pane_->setUpCamera();
    ButtDismiss->raise();
}

void ScannerViewController::viewWillAppear(bool)
{
    pane_->resume();
}

void ScannerViewController::viewWillDisappear(bool)
{
    pane_->stop();
    // A label still being looked up when the scanner goes decides nothing any more.
    delete lookup_;
    lookup_ = nullptr;
}

void ScannerViewController::ButtonDismiss()
{
    dismiss(true);
}

void ScannerViewController::lookUp(const QString &code)
{
    // One read decides: a later change under the links never runs the decision again. The read
    // belongs to this visit: closing the scanner drops it.
    delete lookup_;
    lookup_ = new QObject(this);
    // The waiting text shown depends on whether the database is connected when the read starts.
    pane_->showStatus(qrLabelWaitingText(Database::database().isConnected()));
    lookUpQrLabel(code, lookup_, [this](const QrLabelAnswer &answer) {
        // The context is released with deleteLater because this callback runs on its behalf; it is
        // freed once control returns to the event loop.
        lookup_->deleteLater();
        lookup_ = nullptr;
        pane_->hideStatus();
        switch (answer.kind) {
        case QrLabelAnswer::Kind::Known:
            known(answer.link.empresa, answer.link.serialNum);
            return;
        case QrLabelAnswer::Kind::Unknown:
            unknown(answer.codeKey);
            return;
        case QrLabelAnswer::Kind::Incomplete:
        case QrLabelAnswer::Kind::Failed:
            break;
        }
        // Only Incomplete and Failed reach this point. The dereference requires qrLabelProblem to
        // return a problem for both of those kinds.
        const QrLabelProblem problem = *qrLabelProblem(answer.kind);
        pane_->showProblem(problem.title, problem.description, problem.imageName);
    });
}

void ScannerViewController::known(const QString &empresa, const QString &serial)
{
    // Kept for prepareForSegue, which copies them into the list screen.
    EmpresaQR = empresa;
    SerialNum = serial;
    qCDebug(lcDocs) << "QR Existe Aqui";
    performSegue(QString::fromLatin1(documentscreens::toTableView), this);
}

void ScannerViewController::unknown(const QString &codeKey)
{
    // The registration screen reads the label key from this "QrReaded" setting.
    platform::UserDefaults::standard().setValue(QStringLiteral("QrReaded"), codeKey);
    // The blur and dark cover are added once; a later unknown label on the same visit reuses them.
    if (!blur_) {
        pane_->setGraphicsEffect(new QGraphicsBlurEffect(pane_));
        blur_ = new QWidget(this);
        blur_->setObjectName(QStringLiteral("blurView"));
        blur_->setAttribute(Qt::WA_StyledBackground, true);
        blur_->setStyleSheet(QStringLiteral("#blurView { background: rgba(10, 14, 20, 0.62); }"));
        blur_->setGeometry(rect());
        blur_->show();
        // Raised so the close button stays clickable above the cover.
        ButtDismiss->raise();
    }
    // "No" closes the scanner. "Sí" instantiates the registration screen from the storyboard and
    // presents it over the scanner; without a storyboard or that screen, nothing opens.
    showAlert(this, QStringLiteral("Nuevo QR encontrado"), QStringLiteral("¿Desea registarlo?"),
        QStringLiteral("QrAlert1xy"),
        { { QStringLiteral("No"), [this] { dismiss(true); } },
            { QStringLiteral("Sí"), [this] {
                 const platform::Storyboard *board = storyboard();
                 platform::ViewController *next = board
                     ? board->instantiateViewController(QString::fromLatin1(documentscreens::qrRegister))
                     : nullptr;
                 if (next)
                     present(next, true);
             } } });
    qCDebug(lcDocs) << "Qr no existe aqui";
}

void ScannerViewController::prepareForSegue(const platform::StoryboardSegue &segue)
{
    if (segue.identifier() != QLatin1String(documentscreens::toTableView))
        return;
    // The cast gives null for any other destination type, and then nothing is copied.
    if (auto *list = qobject_cast<QrViewTableController *>(segue.destination())) {
        list->EmpQR = EmpresaQR;
        list->SerQR = SerialNum;
    }
}

void ScannerViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Resize events can arrive before viewDidLoad creates the pane or before the cover exists,
    // hence the null checks.
    if (pane_)
        pane_->setGeometry(rect());
    if (blur_)
        blur_->setGeometry(rect());
}

void ScannerViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the scanner, the same as the close button.
    if (event->key() == Qt::Key_Escape) {
        ButtonDismiss();
        return;
    }
    ViewController::keyPressEvent(event);
}
