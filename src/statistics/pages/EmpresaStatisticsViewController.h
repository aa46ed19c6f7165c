#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"
#include "statistics/pages/SelectionListeners.h"
#include "statistics/pages/StatisticsPageParts.h"

#include <QPointer>
#include <QStringList>

class DropDownScroll;
class QFrame;
class QLabel;

// The per-company page of the statistics: every company on record in a field that narrows as the
// technician types, and the number of services of the company picked, followed while shown.
class EmpresaStatisticsViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit EmpresaStatisticsViewController(QWidget *parent = nullptr);

    QPointer<DropDownScroll> EnterpriseDrop;
    QPointer<QFrame> Numview;
    platform::cloud::DatabaseReference ref;
    QStringList empresas;
    QPointer<QLabel> EmpresaCant;
    QPointer<statisticspage::ListDimmer> Background;
    bool listempresa = false;

    void loadView() override;
    void viewDidLoad() override;

    void closeOpenLists();

public Q_SLOTS:
    void TapBgnd();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void companiesChanged(const QStringList &keys);
    void companyPicked(const QString &name);

    SelectionListeners counter_;
};
