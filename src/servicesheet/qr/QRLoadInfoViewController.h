#pragma once

#include "platform/ui/ViewController.h"
#include "servicesheet/qr/QrPrefill.h"

#include <QPointer>

class QrCameraPane;

// Fills the client and equipment parts of the sheet in progress from the QR label stuck on the
// equipment. After one read the screen says it is looking the label up (and that it waits for the
// connection, when there is none); the label's link and then its company are read once each, the
// values found are stored with "QrScanData" and the screen closes for the form to take them over.
// An unknown label closes the screen and changes nothing; a link that cannot be used or a failed
// read is told in an alert and the camera reads again. Closing the screen before the answer drops
// the lookup.
class QRLoadInfoViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit QRLoadInfoViewController(QWidget *parent = nullptr);
    ~QRLoadInfoViewController() override;

    QrCameraPane *cameraPane() const { return pane_; }

    // The read of one code: looked up while the screen waits.
    void handleCode(const QString &code);
    // The lookup under way, if any.
    QrPrefill *lookup() const { return prefill_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QrCameraPane *pane_ = nullptr;
    QWidget *closeButton_ = nullptr;
    QPointer<QrPrefill> prefill_;
};
