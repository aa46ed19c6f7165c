#pragma once

#include "statistics/model/ServiceTypePie.h"

#include "statistics/pages/StatisticsChartView.h"

#include <array>

class QLabel;
class QPieSeries;

// The ring of a period's services by type, with the total in its centre. Each drawing replaces the
// whole chart from the four type counts. Hidden (the pages hide it when every count is 0), the card
// keeps its place and shows the no-data text instead.
class ServiceTypePieView : public StatisticsChartView
{
    Q_OBJECT
public:
    explicit ServiceTypePieView(QWidget *parent = nullptr);

    void drawServiceTypePie(const std::array<double, 4> &money);

    void setPieShown(bool shown);
    bool isPieShown() const { return shown_; }
    void setNoDataText(const QString &text);

    // What is drawn, for tests and screen readers.
    const ServiceTypePie &pie() const { return pie_; }
    QPieSeries *series() const { return series_; }
    QString centreText() const;

Q_SIGNALS:
    void pieShownChanged(bool shown);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlays();

    ServiceTypePie pie_;
    QPieSeries *series_ = nullptr;
    QPieSeries *ring_ = nullptr;
    QLabel *centre_ = nullptr;
    QLabel *noData_ = nullptr;
    bool shown_ = true;
};
