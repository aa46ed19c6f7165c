#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class QPushButton;
class QrCameraPane;

// The QR scanner of the services home: one label is read and looked up once. A label tied to an
// equipment opens the list of that equipment's services ("ToTableView"); an unknown label is kept
// under "QrReaded" and the technician is asked whether to register it.
class ScannerViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit ScannerViewController(QWidget *parent = nullptr);
    ~ScannerViewController() override;

    QString EmpresaQR;
    QString SerialNum;
    QPushButton *ButtDismiss = nullptr;

    QrCameraPane *cameraPane() const { return pane_; }
    // The dark cover behind the registration prompt, once shown.
    QWidget *blurView() const { return blur_; }

    void ButtonDismiss();
    void lookUp(const QString &code);
    void prepareForSegue(const platform::StoryboardSegue &segue) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void known(const QString &empresa, const QString &serial);
    void unknown(const QString &codeKey);

    QrCameraPane *pane_ = nullptr;
    QWidget *blur_ = nullptr;
    // Owns the lookup under way; deleting it drops the lookup's answer.
    QObject *lookup_ = nullptr;
};
