/*
 * Runs the QR scan screen: a camera pane covers the whole view, and each code it reads starts one
 * QrPrefill lookup owned by this screen. While it waits, the pane shows a waiting text. When the
 * lookup answers, a Problem with a problem text is shown on the pane; any other outcome dismisses
 * the screen so the form can pick up what the lookup stored. Leaving the screen stops the camera
 * and deletes any lookup still pending.
 */
#include "servicesheet/qr/QRLoadInfoViewController.h"

#include "common/QrCameraPane.h"
#include "common/ScreenStyle.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "servicesheet/qr/QrPrefill.h"

#include <QKeyEvent>
#include <QPushButton>

QRLoadInfoViewController::QRLoadInfoViewController(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("Leer etiqueta"));
}

QRLoadInfoViewController::~QRLoadInfoViewController() = default;

void QRLoadInfoViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    pane_ = new QrCameraPane(this);
    connect(pane_, &QrCameraPane::codeRead, this, &QRLoadInfoViewController::handleCode);
    QPushButton *close = screenstyle::makeFloatingCloseButton(this, QStringLiteral("closeButton"), true);
    connect(close, &QPushButton::clicked, this, [this] { dismiss(true); });
    closeButton_ = close;
    // The pane fills the view here, and resizeEvent keeps it that way; the close button is raised
    // so it stays above the pane.
    pane_->setGeometry(rect());
    close->move(16, 16);
    close->raise();
    pane_->setUpCamera();
}

void QRLoadInfoViewController::viewWillAppear(bool)
{
    pane_->resume();
}

void QRLoadInfoViewController::viewWillDisappear(bool)
{
    pane_->stop();
    // Leaving before the answer drops the lookup: an answer arriving later (the connection back,
    // another sheet begun meanwhile) must never write into whatever sheet is in progress then.
    delete prefill_;
}

void QRLoadInfoViewController::handleCode(const QString &code)
{
    // A new read drops the previous lookup, so only the latest code's answer can act; prefill_ is
    // a QPointer, so it is null once a finished job has deleted itself.
    delete prefill_;
    prefill_ = QrPrefill::start(code, this);
    // The waiting text depends on whether the database is connected at the moment of the read.
    pane_->showStatus(qrLabelWaitingText(platform::cloud::Database::database().isConnected()));
    connect(prefill_, &QrPrefill::finished, this, [this](QrPrefill::Outcome outcome) {
        // The problem is read while the job still exists: done() emits finished before its
        // deleteLater. Clearing prefill_ makes lookup() report nothing under way.
        const std::optional<QrLabelProblem> problem = prefill_ ? prefill_->problem() : std::nullopt;
        prefill_ = nullptr;
        // Stored, Unknown, and a Problem without a problem text all end up dismissing the screen.
        if (outcome == QrPrefill::Outcome::Problem && problem) {
            pane_->showProblem(problem->title, problem->description, problem->imageName);
            return;
        }
        // The form, shown again, takes over what was stored.
        dismiss(true);
    });
}

void QRLoadInfoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the pane.
    if (pane_)
        pane_->setGeometry(rect());
}

void QRLoadInfoViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the screen the same way the close button does.
    if (event->key() == Qt::Key_Escape) {
        dismiss(true);
        return;
    }
    ViewController::keyPressEvent(event);
}
