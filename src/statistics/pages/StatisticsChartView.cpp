/*
 * Sends a press that has no chart item under it to the plain graphics-view handler. Every other
 * press goes to the chart view.
 */
#include "statistics/pages/StatisticsChartView.h"

#include <QMouseEvent>

StatisticsChartView::StatisticsChartView(QWidget *parent)
    : QChartView(parent)
{ }

void StatisticsChartView::mousePressEvent(QMouseEvent *event)
{
    if (!itemAt(event->position().toPoint())) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    QChartView::mousePressEvent(event);
}
