#pragma once

#include "platform/device/QrMetadataDelegate.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class QrCaptureSession;
class QrPreviewView;
} // namespace platform

// The camera part of the QR screens: the camera picture over the whole pane, a hint, and a button
// that reads a label from a picture file instead (a desktop has no camera; a technician can open
// a photo of the label). Without a camera the pane says so in place of the picture. A read gives
// the vibration and codeRead() with the label's text once; a frame whose code carries no text, or
// empty text, is passed over and the camera goes on. While the screen looks the label up the pane
// says so in place of the hint; a lookup that ends without a result is told in an alert, after
// which the pane reads again.
class QrCameraPane : public QWidget, public platform::QrMetadataDelegate
{
    Q_OBJECT
public:
    explicit QrCameraPane(QWidget *parent = nullptr);
    ~QrCameraPane() override;

    // Takes the camera. No camera: the pane says so and stays usable with pictures. A camera that
    // cannot be used: the platform's alert "Scanning not supported" and the session is dropped.
    void setUpCamera();
    // The camera session; null once dropped.
    platform::QrCaptureSession *session() const { return session_.get(); }
    bool hasCamera() const { return hasCamera_; }
    void start();
    void stop();
    // The screen shows (again): its lookup, if any, went when it last left, so a label read for it
    // is forgotten and the camera runs. A problem still told in an alert keeps the pane waiting for
    // its "Ok".
    void resume();

    // Asks for a picture file and reads the label in it; tells the person when there is none.
    void readFromImageFile();
    QPushButton *imageButton() const { return imageButton_; }

    // The label read is being looked up: the text says so, and nothing more is read meanwhile.
    void showStatus(const QString &text);
    // The lookup has answered: the status goes, and the pane reads no more until told to.
    void hideStatus();
    // The status shown now; empty while the pane reads.
    QString statusText() const;
    // Reads again: the hint and the picture button come back and the camera runs.
    void readAgain();
    // Tells the person why the label read led nowhere; the pane reads again once the alert closes.
    void showProblem(const QString &title, const QString &description, const QString &imageName);

    void didOutputMetadataObjects(
        platform::QrCaptureSession *session, const QList<platform::MachineReadableCode> &codes) override;

Q_SIGNALS:
    void codeRead(const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void forgetRead();
    void readImageFile(const QString &path);
    void deliver(const QList<platform::MachineReadableCode> &codes, bool fromCamera);
    void placeChildren();

    std::unique_ptr<platform::QrCaptureSession> session_;
    platform::QrPreviewView *preview_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *noCamera_ = nullptr;
    QLabel *status_ = nullptr;
    QWidget *frame_ = nullptr;
    QPushButton *imageButton_ = nullptr;
    bool hasCamera_ = false;
    // A label was read: the camera is stopped until the pane reads again.
    bool done_ = false;
    // A lookup's problem is told in an alert; its "Ok" makes the pane read again.
    bool problemShown_ = false;
};
