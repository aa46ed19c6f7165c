#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>

#include <functional>
#include <memory>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// The photo picker's camera: the live picture of the device's default camera with "Tomar foto"
// and "Cancelar". The photo is the picture shown at the press. It exists only where the device
// has a camera; elsewhere the picker keeps saying that there is none.
class CameraCapturePage : public platform::ViewController
{
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &photo)>;

    explicit CameraCapturePage(Done done, QWidget *parent = nullptr);
    ~CameraCapturePage() override;

    // Installs this page as the picker's camera when the device has one and no camera is
    // installed yet (tests install their own).
    static void installWhenCameraPresent();

    QImage currentFrame() const { return frame_; }
    void takePhoto();
    void cancel();

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void onFrame(const QVideoFrame &frame);
    void finish(const QImage &photo);

    Done done_;
    QImage frame_;
    QLabel *picture_ = nullptr;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
};
