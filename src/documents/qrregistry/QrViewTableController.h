#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;

// The services recorded for the equipment a scanned label is tied to, newest data as the database
// holds it, one card per service with its date, folio and time. A card opens the service's PDF in
// the document viewer; "DissBtn" closes this list together with the scanner under it.
class QrViewTableController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit QrViewTableController(QWidget *parent = nullptr);
    ~QrViewTableController() override;

    // Set by the scanner before the list is shown.
    QString EmpQR;
    QString SerQR;

    // Parallel lists, row i in each.
    QStringList Folio;
    QStringList Fecha;
    QStringList Filename;
    QStringList Hora;
    QString path;

    int rowCount() const { return int(Folio.size()); }
    void didSelectRow(int row);
    void DissBtn();
    void prepareForSegue(const platform::StoryboardSegue &segue) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void rebuildRows();

    QVBoxLayout *rows_ = nullptr;
    QLabel *subtitle_ = nullptr;
};
