#pragma once

#include "platform/ui/ViewController.h"

class QrCameraPane;

// Fills the client and equipment parts of the sheet in progress from the QR label stuck on the
// equipment. One read closes the screen at once; the label's link and then its company are read
// once each, after the screen has gone, and the values found are stored with "QrScanData" for the
// form to take over. An unknown label changes nothing.
class QRLoadInfoViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit QRLoadInfoViewController(QWidget *parent = nullptr);
    ~QRLoadInfoViewController() override;

    QrCameraPane *cameraPane() const { return pane_; }

    // The read of one code: looked up, and the screen closes without waiting for the answer.
    void handleCode(const QString &code);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QrCameraPane *pane_ = nullptr;
    QWidget *closeButton_ = nullptr;
};
