#pragma once

#include <QtCharts/QChartView>

// A chart view that a press where no chart item lies (a hidden chart, the view's edges) does not
// bring down: the chart view of the Qt Charts we ship asks the item under a press which buttons it
// takes without checking that there is one. Such a press goes to the view as to any graphics view.
class StatisticsChartView : public QChartView
{
    Q_OBJECT
public:
    explicit StatisticsChartView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
