#pragma once

#include "platform/cloud/Database.h"
#include "platform/ui/ViewController.h"
#include "statistics/pages/SelectionListeners.h"
#include "statistics/pages/StatisticsPageParts.h"

#include <QPointer>
#include <QStringList>

#include <array>

class DropDownScroll;
class QFrame;
class QLabel;
class QScrollArea;
class ServiceTypePieView;

// The monthly page of the statistics: for the chosen month of the chosen year, every technician's
// services, the signed-in technician's own and a pie of the month's services by type. It opens on
// the month of the day the application started, and follows the counters while it is shown.
class MonthViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit MonthViewController(QWidget *parent = nullptr);

    QPointer<ServiceTypePieView> PieChart;
    QPointer<QFrame> GereralView;
    QPointer<QFrame> PersonalView;
    QPointer<DropDownScroll> MonthDrop;
    QPointer<QScrollArea> ScrollView;
    QPointer<QWidget> InnerScroll;
    QPointer<DropDownScroll> YearDrop;
    QPointer<statisticspage::ListDimmer> background;
    QPointer<QLabel> NuvCant;
    QPointer<QLabel> PersonalCant;
    bool listmonth = false;
    bool listyear = false;
    platform::cloud::DatabaseReference ref;
    std::array<double, 4> money {};
    QStringList months;

    void loadView() override;
    void viewDidLoad() override;

    void closeOpenLists();
    void drawServiceTypePie();

public Q_SLOTS:
    void TapBgnd();

private:
    // Listens to the counters of the chosen year and month in place of the choice before.
    void listen(const QString &yearText, const QString &monthName);
    void showGeneral(const platform::cloud::DataSnapshot &month);

    SelectionListeners listeners_;
};
