#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class DropDownScroll;
class QLabel;
class QWidget;

namespace platform {
class StyledButton;
}

// Ties the label the scanner could not find ("QrReaded") to one equipment: the technician picks
// the company and the serial number, sees the equipment's type, brand and model, and associates the
// label (or replaces the label the equipment had). The decision rests on one read of the equipment
// and of the label's link; the equipment's "QR" and the link are written in one atomic update, and
// the screens close only once it has been stored.
class QrRegisterViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit QrRegisterViewController(QWidget *parent = nullptr);
    ~QrRegisterViewController() override;

    QStringList Empresas;
    QStringList NumSeries;
    bool empresaDrop = false;
    // The key of the label to register (as the scanner stored it).
    QString QrReaded;

    DropDownScroll *BuscarEmpresa = nullptr;
    DropDownScroll *NSerieDropDw = nullptr;
    QLabel *DetailLbl1 = nullptr;
    QLabel *DetailLbl2 = nullptr;
    QLabel *DetailLbl3 = nullptr;
    platform::StyledButton *AsociarBtn = nullptr;
    QWidget *details = nullptr;
    QLabel *codeLabel = nullptr;
    // How many association decisions were taken (each on its own single reads).
    int decisions = 0;

    void AsociarButton();
    void DismissButton();
    void Tap();
    // The picker choices, as the pickers report them.
    void companyChosen(const QString &name);
    void serialChosen(const QString &serial);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void companyCheck();
    void decide(
        const QString &empresa, const QString &serial, const QVariant &equipment, const QVariant &link);
    void write(const QString &empresa, const QString &serial);
    void closeBoth();

    quint64 companyGeneration_ = 0;
    quint64 serialGeneration_ = 0;
    bool writing_ = false;
};
