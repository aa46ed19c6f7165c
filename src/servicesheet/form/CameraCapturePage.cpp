/*
 * Shows the default camera's live frames in a label and returns one still image through a
 * callback. installWhenCameraPresent gives the photo picker a factory that presents a new page
 * over the calling view controller. The camera, capture session and video sink are created when
 * the page appears, and each frame reaches onFrame, which keeps the latest image and paints it
 * scaled into the label. takePhoto hands that kept image to finish, which stops the camera,
 * dismisses the page and calls the callback once; on cancel the callback receives a null image.
 */
#include "servicesheet/form/CameraCapturePage.h"

#include "platform/app/Log.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"

#include <QCamera>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

using platform::StyledButton;
using platform::Theme;

// The callback is called at most once, by finish.
CameraCapturePage::CameraCapturePage(Done done, QWidget *parent)
    : ViewController(parent)
    , done_(std::move(done))
{
    setObjectName(QStringLiteral("CameraCapturePage"));
    setTitle(QStringLiteral("Cámara"));
}

CameraCapturePage::~CameraCapturePage() = default;

void CameraCapturePage::installWhenCameraPresent()
{
    // Nothing is installed when the picker already reports a camera or there is no video input at
    // all.
    if (platform::PhotoPicker().isCameraAvailable() || QMediaDevices::videoInputs().isEmpty())
        return;
    platform::PhotoPicker::setCameraCapture([](QWidget *parent, std::function<void(const QImage &)> done) {
        auto *presenter = qobject_cast<platform::ViewController *>(parent);
        // A parent that is not a view controller cannot present the page, so the caller gets a
        // null image at once, as on cancel.
        if (!presenter) {
            done({});
            return;
        }
        presenter->present(new CameraCapturePage(std::move(done)), true);
    });
}

void CameraCapturePage::loadView()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CameraCapturePage { background: black; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(16);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("cameraPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    // A 1 by 1 minimum lets the label shrink below its pixmap, so frames scaled to its size in
    // onFrame do not push the layout wider.
    picture_->setMinimumSize(1, 1);
    picture_->setStyleSheet(QStringLiteral("color: white; background: black;"));
    picture_->setText(QStringLiteral("Abriendo la cámara…"));
    // A stretch of 1 gives the picture all the height the buttons leave.
    layout->addWidget(picture_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(12);
    auto *cancelButton = new StyledButton(QStringLiteral("Cancelar"), this);
    cancelButton->setObjectName(QStringLiteral("cancelCamera"));
    cancelButton->setButtonStyle(StyledButton::Style::Outlined);
    cancelButton->setColor(Qt::white);
    auto *shoot = new StyledButton(QStringLiteral("Tomar foto"), this);
    shoot->setObjectName(QStringLiteral("shootButton"));
    for (StyledButton *b : { cancelButton, shoot }) {
        b->setMinimumHeight(Theme::controlHeight);
        buttons->addWidget(b, 1);
    }
    layout->addLayout(buttons);
    connect(cancelButton, &QPushButton::clicked, this, &CameraCapturePage::cancel);
    connect(shoot, &QPushButton::clicked, this, &CameraCapturePage::takePhoto);
}

void CameraCapturePage::viewDidAppear(bool)
{
    // The camera, session and sink are built only on the first appearance.
    if (camera_)
        return;
    camera_ = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    session_ = std::make_unique<QMediaCaptureSession>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &CameraCapturePage::onFrame);
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &message) {
        qCWarning(lcSheet) << "camera failed:" << message;
        picture_->setText(QStringLiteral("No se pudo abrir la cámara."));
    });
    camera_->start();
}

void CameraCapturePage::viewWillDisappear(bool)
{
    if (camera_)
        camera_->stop();
}

void CameraCapturePage::onFrame(const QVideoFrame &frame)
{
    // Frames that do not convert to an image are skipped, so frame_ keeps the last good one.
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    frame_ = image;
    // KeepAspectRatio fits the whole frame inside the label: a 1280x720 frame in a 400x600 label
    // becomes 400x225.
    picture_->setPixmap(
        QPixmap::fromImage(image.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CameraCapturePage::takePhoto()
{
    // Before the first frame arrives, a press does nothing, so this button never sends a null
    // image.
    if (frame_.isNull())
        return;
    finish(frame_);
}

void CameraCapturePage::cancel()
{
    finish({});
}

void CameraCapturePage::finish(const QImage &photo)
{
    if (camera_)
        camera_->stop();
    // The callback is moved out and done_ emptied first, so a second call to finish, from a second
    // press or a cancel after shooting, calls nothing.
    Done done = std::move(done_);
    done_ = {};
    dismiss(true);
    if (done)
        done(photo);
}
