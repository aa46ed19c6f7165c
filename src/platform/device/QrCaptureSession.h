#pragma once

#include "platform/device/MachineReadableCode.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace platform {

class QrMetadataDelegate;

// The camera, restricted to QR codes. Frames come from the system's default camera (or, in tests,
// from feedFrame) and are decoded away from the GUI thread; the codes found come back through the
// event loop to the metadata delegate and the metadataOutput signal, never inside the call that
// fed the frame. Only frames that arrive while the session runs are decoded, and once stop() has
// been called nothing decoded before it is delivered. One frame is decoded at a time; frames that
// arrive meanwhile replace each other, so a slow decode never builds a backlog.
class QrCaptureSession : public QObject
{
    Q_OBJECT
public:
    enum class InputResult { Added, NoCamera, Refused };
    // Test seam: which camera the session finds. System asks the machine.
    enum class TestCamera { System, Absent, Present, Refusing };

    explicit QrCaptureSession(QObject *parent = nullptr);
    ~QrCaptureSession() override;

    static bool isCameraAvailable();
    static void setTestCamera(TestCamera camera);

    // Takes the default camera as the session's input. NoCamera when there is none; Refused when
    // the camera is there but cannot be used (the person has to be told).
    InputResult addCameraInput();
    bool hasInput() const { return hasInput_; }

    void setMetadataDelegate(QrMetadataDelegate *delegate) { delegate_ = delegate; }
    QrMetadataDelegate *metadataDelegate() const { return delegate_; }

    void start();
    void stop();
    bool isRunning() const { return running_; }
    // A frame is being decoded (its result may still be dropped).
    bool isDecoding() const { return decoding_; }

    // One camera frame. Ignored while the session is stopped.
    void feedFrame(const QImage &frame);
    QImage lastFrame() const { return lastFrame_; }

Q_SIGNALS:
    void metadataOutput(const QList<platform::MachineReadableCode> &codes);
    void frameArrived(const QImage &frame);
    void runningChanged(bool running);

private:
    void onCameraFrame(const QVideoFrame &frame);
    void decode(const QImage &frame);
    void decoded(quint64 generation, const QList<MachineReadableCode> &codes);

    QrMetadataDelegate *delegate_ = nullptr;
    bool hasInput_ = false;
    bool running_ = false;
    bool decoding_ = false;
    quint64 generation_ = 0;
    QImage pending_;
    QImage lastFrame_;
    QThreadPool pool_;
    // The capture session goes first: it must not outlive the camera and sink it points to.
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaCaptureSession> capture_;
};

} // namespace platform
