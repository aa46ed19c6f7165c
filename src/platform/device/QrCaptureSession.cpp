/*
 * Drives QR reading from a camera or from test images. Camera frames reach onCameraFrame through
 * the video sink, and tests push images through feedFrame; both paths end in decode, which runs
 * QrDecoder on a one-thread pool and posts the result back to decoded on the GUI thread. decoding_
 * and pending_ keep at most one frame waiting behind the one in flight. generation_, bumped by
 * stop and the destructor, lets decoded drop results from earlier.
 */
#include "platform/device/QrCaptureSession.h"

#include "platform/app/Log.h"
#include "platform/device/QrDecoder.h"
#include "platform/device/QrMetadataDelegate.h"

#include <QCamera>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMetaMethod>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

QrCaptureSession::TestCamera &testCamera()
{
    // A static local, so the choice is shared by every session in the process; it starts as
    // System.
    static QrCaptureSession::TestCamera camera = QrCaptureSession::TestCamera::System;
    return camera;
}

} // namespace

QrCaptureSession::QrCaptureSession(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<platform::MachineReadableCode>>();
    // With a single thread, decodes never overlap, which is what the single decoding_ flag
    // assumes.
    pool_.setMaxThreadCount(1);
}

QrCaptureSession::~QrCaptureSession()
{
    ++generation_;
    if (camera_)
        camera_->stop();
    // Waits for a decode in flight: its result goes nowhere, since the generation moved on.
    pool_.waitForDone();
}

bool QrCaptureSession::isCameraAvailable()
{
    switch (testCamera()) {
    case TestCamera::Absent:
        return false;
    case TestCamera::Present:
    case TestCamera::Refusing:
        return true;
    case TestCamera::System:
        break;
    }
    return !QMediaDevices::videoInputs().isEmpty();
}

void QrCaptureSession::setTestCamera(TestCamera camera)
{
    testCamera() = camera;
}

QrCaptureSession::InputResult QrCaptureSession::addCameraInput()
{
    // A second call answers Added again without opening another camera.
    if (hasInput_)
        return InputResult::Added;
    if (!isCameraAvailable())
        return InputResult::NoCamera;
    // Refusing is checked after availability because isCameraAvailable answers true for it.
    if (testCamera() == TestCamera::Refusing)
        return InputResult::Refused;
    // Present adds an input with no camera object, so frames then come only through feedFrame.
    if (testCamera() == TestCamera::System) {
        auto camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        if (!camera->isAvailable() || camera->error() != QCamera::NoError) {
            qCWarning(lcDevice) << "camera cannot be used:" << camera->errorString();
            return InputResult::Refused;
        }
        sink_ = std::make_unique<QVideoSink>();
        capture_ = std::make_unique<QMediaCaptureSession>();
        capture_->setCamera(camera.get());
        capture_->setVideoSink(sink_.get());
        connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &QrCaptureSession::onCameraFrame);
        connect(camera.get(), &QCamera::errorOccurred, this, [](QCamera::Error, const QString &message) {
            qCWarning(lcDevice) << "camera error:" << message;
        });
        // The camera is kept only on success; on Refused the unique_ptr deletes it on return.
        camera_ = std::move(camera);
    }
    hasInput_ = true;
    return InputResult::Added;
}

void QrCaptureSession::start()
{
    if (running_)
        return;
    running_ = true;
    // Without camera_ (a test camera), start only sets the flag and signals.
    if (camera_)
        camera_->start();
    Q_EMIT runningChanged(true);
}

void QrCaptureSession::stop()
{
    if (!running_)
        return;
    running_ = false;
    // Bumping the generation drops a decode still in flight, and clearing pending_ keeps a stale
    // frame from being decoded next.
    ++generation_;
    pending_ = QImage();
    if (camera_)
        camera_->stop();
    Q_EMIT runningChanged(false);
}

void QrCaptureSession::onCameraFrame(const QVideoFrame &frame)
{
    // Converting a frame costs time on the GUI thread: skip the ones the decoder could not take.
    if (!running_
        || (decoding_ && !isSignalConnected(QMetaMethod::fromSignal(&QrCaptureSession::frameArrived))))
        return;
    // While a decode runs, a frame is still converted when something listens to frameArrived, such
    // as a preview, so the picture keeps moving.
    feedFrame(frame.toImage());
}

void QrCaptureSession::feedFrame(const QImage &frame)
{
    if (!running_ || frame.isNull())
        return;
    // lastFrame_ and frameArrived see every running frame, whether or not it gets decoded.
    lastFrame_ = frame;
    Q_EMIT frameArrived(frame);
    if (decoding_) {
        // A newer frame overwrites the waiting one; for example, if A is decoding and B then C
        // arrive, only C is decoded next.
        pending_ = frame;
        return;
    }
    decode(frame);
}

void QrCaptureSession::decode(const QImage &frame)
{
    decoding_ = true;
    // The generation is captured now and compared in decoded against the current one.
    const quint64 generation = generation_;
    QPointer<QrCaptureSession> self(this);
    pool_.start([self, generation, frame] {
        const QList<MachineReadableCode> codes = QrDecoder::decode(frame);
        // Queued to the application object so that decoded runs on the GUI thread; self becomes
        // null if the session was destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, codes] {
                if (self)
                    self->decoded(generation, codes);
            },
            Qt::QueuedConnection);
    });
}

void QrCaptureSession::decoded(quint64 generation, const QList<MachineReadableCode> &codes)
{
    // The waiting frame starts decoding before this result is judged, so a dropped result does not
    // stall the queue.
    decoding_ = false;
    if (!pending_.isNull()) {
        const QImage next = std::exchange(pending_, QImage());
        decode(next);
    }
    // The result is dropped if it began before the last stop, if the session is stopped, or if
    // nothing was found.
    if (generation != generation_ || !running_ || codes.isEmpty())
        return;
    qCDebug(lcDevice) << "read" << codes.size() << "QR code(s)";
    // The delegate may delete the session, so the guard is checked before the signal is emitted.
    QPointer<QrCaptureSession> self(this);
    if (delegate_)
        delegate_->didOutputMetadataObjects(this, codes);
    if (self)
        Q_EMIT metadataOutput(codes);
}

} // namespace platform
