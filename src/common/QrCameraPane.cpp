/*
 * Shows a camera preview with a framing square and hint, and reads a QR label either from the
 * capture session or from a chosen image file. Both roads end in deliver, which takes only the
 * first code, marks the pane done, plays the vibrate sound and emits codeRead. done_ then blocks
 * further reads until forgetRead clears it through resume or readAgain; showStatus and showProblem
 * also set it and stop the session. setUpCamera attaches the camera, or falls back to image
 * reading, and starts the session.
 */
#include "common/QrCameraPane.h"

#include "common/ShowAlert.h"
#include "platform/app/Log.h"
#include "platform/device/QrCaptureSession.h"
#include "platform/device/QrImageFile.h"
#include "platform/device/QrPreviewView.h"
#include "platform/device/SystemSound.h"
#include "platform/ui/SystemAlert.h"
#include "platform/ui/Theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using platform::MachineReadableCode;
using platform::QrCaptureSession;

QrCameraPane::QrCameraPane(QWidget *parent)
    : QWidget(parent)
    , session_(std::make_unique<QrCaptureSession>())
{
    setObjectName(QStringLiteral("qrCameraPane"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#qrCameraPane { background: black; }"));
    // session_ already exists from the initialiser list when the preview is given it.
    preview_ = new platform::QrPreviewView(session_.get(), this);
    preview_->setObjectName(QStringLiteral("previewLayer"));

    // The square the label goes in, drawn over the picture.
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("qrFrame"));
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->setStyleSheet(
        QStringLiteral("#qrFrame { border: 3px solid rgba(255,255,255,0.85); border-radius: 18px; }"));

    hint_ = new QLabel(QStringLiteral("Apunta la cámara a la etiqueta QR del equipo"), this);
    hint_->setObjectName(QStringLiteral("qrHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setStyleSheet(QStringLiteral("color: white; font-size: 15px; background: rgba(0,0,0,0.45);"
                                        " border-radius: 12px; padding: 8px 12px;"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("qrStatus"));
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    status_->setStyleSheet(hint_->styleSheet());
    status_->hide();

    noCamera_ = new QLabel(
        QStringLiteral("Este dispositivo no tiene cámara.\nPuedes leer la etiqueta desde una foto."), this);
    noCamera_->setObjectName(QStringLiteral("noCameraLabel"));
    noCamera_->setAlignment(Qt::AlignCenter);
    noCamera_->setWordWrap(true);
    noCamera_->setStyleSheet(QStringLiteral("color: white; font-size: 17px;"));
    noCamera_->hide();

    imageButton_ = new QPushButton(QStringLiteral("Leer desde una imagen"), this);
    imageButton_->setObjectName(QStringLiteral("imageButton"));
    imageButton_->setCursor(Qt::PointingHandCursor);
    imageButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: #1E6FD9; border-radius: 23px;"
                       " font-size: 16px; font-weight: 600; padding: 0 22px; }"
                       "QPushButton:pressed { background: #E6F0FC; }"));
    imageButton_->setFixedHeight(46);
    connect(imageButton_, &QPushButton::clicked, this, &QrCameraPane::readFromImageFile);
    // The pane receives the session's detected codes through didOutputMetadataObjects.
    session_->setMetadataDelegate(this);
}

QrCameraPane::~QrCameraPane()
{
    // The delegate is cleared before session_ is destroyed after this body, so the session cannot
    // call back into a pane being torn down.
    if (session_)
        session_->setMetadataDelegate(nullptr);
}

void QrCameraPane::setUpCamera()
{
    switch (session_->addCameraInput()) {
    case QrCaptureSession::InputResult::Added:
        hasCamera_ = true;
        session_->start();
        break;
    case QrCaptureSession::InputResult::NoCamera:
        // Pictures still come through the session, so it runs without a camera.
        noCamera_->show();
        hint_->hide();
        frame_->hide();
        session_->start();
        break;
    // A refused camera gets a system alert plus the no-camera note with its own text; reading from
    // an image stays available.
    case QrCaptureSession::InputResult::Refused: {
        auto *alert = new platform::SystemAlert(QStringLiteral("Scanning not supported"),
            QStringLiteral(
                "Your device does not support scanning a code from an item. Please use a device with a "
                "camera."));
        alert->addAction(QStringLiteral("OK"));
        alert->show(this, true);
        noCamera_->setText(
            QStringLiteral("No se puede usar la cámara.\nPuedes leer la etiqueta desde una foto."));
        noCamera_->show();
        hint_->hide();
        frame_->hide();
        session_->start();
        break;
    }
    }
    placeChildren();
}

void QrCameraPane::start()
{
    // Once a code has been read, start does nothing until forgetRead clears done_.
    if (session_ && !session_->isRunning() && !done_)
        session_->start();
}

void QrCameraPane::stop()
{
    if (session_ && session_->isRunning())
        session_->stop();
}

void QrCameraPane::showStatus(const QString &text)
{
    stop();
    // Marking the pane done keeps the preview from delivering another code while the status is up.
    // The image button is hidden because the status takes the same bottom area.
    done_ = true;
    status_->setText(text);
    status_->show();
    status_->raise();
    imageButton_->hide();
    placeChildren();
}

QString QrCameraPane::statusText() const
{
    return status_->isHidden() ? QString() : status_->text();
}

void QrCameraPane::hideStatus()
{
    status_->hide();
}

void QrCameraPane::resume()
{
    // After a status, coming back forgets the read and scans again. While a problem alert is open,
    // the pane stays done until its Ok is pressed.
    if (done_ && !problemShown_)
        forgetRead();
    start();
}

void QrCameraPane::readAgain()
{
    forgetRead();
    start();
}

void QrCameraPane::forgetRead()
{
    status_->hide();
    imageButton_->show();
    done_ = false;
}

void QrCameraPane::showProblem(const QString &title, const QString &description, const QString &imageName)
{
    stop();
    done_ = true;
    problemShown_ = true;
    status_->hide();
    // The alert's action can run after the pane is gone; the guard then makes it do nothing.
    QPointer<QrCameraPane> pane(this);
    showAlert(this, title, description, imageName, { { QStringLiteral("Ok"), [pane] {
                                                          if (!pane)
                                                              return;
                                                          pane->problemShown_ = false;
                                                          pane->readAgain();
                                                      } } });
}

void QrCameraPane::didOutputMetadataObjects(QrCaptureSession *, const QList<MachineReadableCode> &codes)
{
    deliver(codes, true);
}

void QrCameraPane::deliver(const QList<MachineReadableCode> &codes, bool fromCamera)
{
    // The camera can report codes on several frames; only the first delivery after a reset is
    // taken.
    if (done_)
        return;
    stop();
    // Only the first code counts, and only when it is a QR code with non-empty text.
    const bool readable = !codes.isEmpty() && codes.first().type == MachineReadableCode::typeQR
        && codes.first().stringValue && !codes.first().stringValue->isEmpty();
    if (!readable) {
        qCDebug(lcUi) << "QR read without text; scanning on";
        // An unreadable frame from the camera resumes scanning; one from a file leaves the session
        // stopped.
        if (fromCamera)
            start();
        return;
    }
    // done_ is set before the signal, so a code that arrives while listeners handle this one is
    // ignored.
    done_ = true;
    platform::SystemSound::play(platform::SystemSound::vibrate);
    const QString code = *codes.first().stringValue;
    qCDebug(lcUi) << "QR code read";
    Q_EMIT codeRead(code);
}

void QrCameraPane::readFromImageFile()
{
    QPointer<QrCameraPane> self(this);
    // The chooser answers later through the callback. An empty path reads nothing, and the pointer
    // guard drops the answer if the pane was deleted meanwhile.
    platform::QrImageFile::choose(window(), [self](const QString &path) {
        if (self && !path.isEmpty())
            self->readImageFile(path);
    });
}

void QrCameraPane::readImageFile(const QString &path)
{
    QString error;
    const QList<MachineReadableCode> codes = platform::QrImageFile::read(path, &error);
    // A file that cannot be read shows its error and leaves the scanning state as it was.
    if (!error.isEmpty()) {
        showAlert(this, QStringLiteral("Imagen no válida"), error, QStringLiteral("ExMark1xy"),
            { closingAction() });
        return;
    }
    const bool readable
        = !codes.isEmpty() && codes.first().stringValue && !codes.first().stringValue->isEmpty();
    if (!readable) {
        showAlert(this, QStringLiteral("Sin código QR"),
            QStringLiteral("No se encontró ninguna etiqueta QR legible en la imagen."),
            QStringLiteral("ExMark1xy"), { closingAction() });
        return;
    }
    deliver(codes, false);
}

void QrCameraPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void QrCameraPane::placeChildren()
{
    preview_->setGeometry(rect());
    // The frame is 62% of the shorter side, centred and lifted by 30: in a 400 x 800 pane, side =
    // 248, placed at x 76 and y 246.
    const int side = qMin(width(), height()) * 62 / 100;
    frame_->setGeometry((width() - side) / 2, (height() - side) / 2 - 30, side, side);
    // Hint and status are at most 320 wide and keep 24 from each edge; the hint sits 20 above the
    // frame.
    const int hintWidth = qMin(width() - 48, 320);
    hint_->setFixedWidth(hintWidth);
    hint_->adjustSize();
    hint_->move((width() - hintWidth) / 2, frame_->y() - hint_->height() - 20);
    noCamera_->setGeometry(24, height() / 2 - 80, width() - 48, 100);
    status_->setFixedWidth(hintWidth);
    status_->adjustSize();
    // The status bottom sits 48 above the pane's bottom, the same as the image button's, which
    // showStatus hides.
    status_->move((width() - hintWidth) / 2, height() - status_->height() - 48);
    imageButton_->adjustSize();
    // The button is at least 240 wide and 46 high, with its bottom 48 above the pane's bottom.
    const int buttonWidth = qMax(imageButton_->sizeHint().width(), 240);
    imageButton_->setGeometry((width() - buttonWidth) / 2, height() - 46 - 48, buttonWidth, 46);
}
