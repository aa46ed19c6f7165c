#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace platform {

class QrCaptureSession;

// The camera picture of a capture session, filling the view (cropped, never stretched). Black
// until the first frame arrives.
class QrPreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit QrPreviewView(QrCaptureSession *session, QWidget *parent = nullptr);

    QImage frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QrCaptureSession> session_;
    QImage frame_;
};

} // namespace platform
