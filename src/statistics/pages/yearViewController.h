#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"
#include "statistics/pages/SelectionListeners.h"
#include "statistics/pages/StatisticsPageParts.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>

class DropDownScroll;
class MonthBarsView;
class QFrame;
class QLabel;
class ServiceTypePieView;

// The yearly page of the statistics: for the chosen year, every technician's services, the
// signed-in technician's own, a bar per month and a pie of the year's services by type. It opens
// on the year the application started in, and follows the counters while it is shown.
class yearViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit yearViewController(QWidget *parent = nullptr);

    QPointer<QFrame> GeneralesView;
    QPointer<QFrame> PersonalesView;
    QPointer<ServiceTypePieView> pieChart;
    QPointer<statisticspage::ListDimmer> background;
    QPointer<DropDownScroll> YearDrop;
    QPointer<MonthBarsView> yearChart;
    QPointer<QWidget> InnerScroll;
    bool listyear = false;
    platform::cloud::DatabaseReference ref;
    std::array<double, 4> money {};
    QPointer<QLabel> Nuvcant;
    QPointer<QLabel> PersonalesCant;
    QStringList months;
    QStringList meses;
    QList<double> ServiciosMes;

    void loadView() override;
    void viewDidLoad() override;

    void closeOpenLists();
    void drawMonthBars(const QStringList &labels, const QList<double> &values);
    void drawServiceTypePie();

public Q_SLOTS:
    void TapBgnd();

private:
    // Listens to the counters of the chosen year in place of the year before.
    void listen(const QString &yearText);
    void showGeneral(const platform::cloud::DataSnapshot &year);

    SelectionListeners listeners_;
};
